#!/usr/bin/env perl
# Checks the build against the map of the house, the table "Layers" of
# docs/ARCHITECTURE.md, and prints one plain line per difference:
#  - every row (a library, a program or the test support) names a target,
#    the folder its sources are in and the targets it links directly, and
#    the link graph CMake draws (cmake --graphviz) has exactly those links;
#    every library, and every program under src/, has its row;
#  - a row links only targets of the rows above it;
#  - core and domain reach no Gui, Widgets or Network part of Qt, however
#    indirectly;
#  - every .cpp and .h under src/, tests/ and bench/ is a source of some
#    target (CMake's file API), so that no file is left out of the build.
# The source tree is configured afresh in a temporary folder, so that the
# build folder the tests run in stays as it is.
#
# usage: check-architecture.pl --source DIR [--cmake CMAKE] [-- CONFIGURE OPTIONS]
use strict;
use warnings;
use File::Find;
use File::Path qw(make_path);
use File::Temp qw(tempdir);
use Getopt::Long;
use IPC::Open3;
use JSON::PP;

my $source = '';
my $cmake = 'cmake';
GetOptions('source=s' => \$source, 'cmake=s' => \$cmake) && $source
    or die "usage: $0 --source DIR [--cmake CMAKE] [-- CONFIGURE OPTIONS]\n";
my @configureOptions = @ARGV;

# Libraries that core and domain must not reach, however indirectly.
my $windowOrNetwork = qr/^Qt6?::(?:Gui|Widgets|Network)/;

my @differences;

my $build = tempdir('architecture-XXXXXX', TMPDIR => 1, CLEANUP => 1);
configure();
my %targets = readCodeModel();
my $links = readLinkGraph("$build/graph/links.dot");
my @rows = readMap("$source/docs/ARCHITECTURE.md");

checkRows();
checkWindowless($_) for qw(core domain);
checkSourcesListed();

if (@differences) {
    print "$_\n" for @differences;
    exit 1;
}
printf "The build is as docs/ARCHITECTURE.md draws it: %d rows.\n", scalar @rows;
exit 0;

sub configure {
    # Asks CMake's file API for the targets and their sources.
    my $query = "$build/.cmake/api/v1/query";
    make_path($query);
    open(my $touch, '>', "$query/codemodel-v2") or die "$query: $!\n";
    close $touch;

    my @command = ($cmake, '-S', $source, '-B', $build, "--graphviz=$build/graph/links.dot", @configureOptions);
    my $pid = open3(my $input, my $output, undef, @command);
    close $input;
    my $log = do { local $/; <$output> };
    waitpid($pid, 0);
    if ($? != 0) {
        print $log;
        print "The source tree does not configure (@command).\n";
        exit 1;
    }
}

sub readJson {
    my ($path) = @_;
    open(my $file, '<', $path) or die "$path: $!\n";
    my $text = do { local $/; <$file> };
    return decode_json($text);
}

# name => { type, folder (where its CMakeLists.txt is), sources (relative to the source tree) }
sub readCodeModel {
    my $reply = "$build/.cmake/api/v1/reply";
    my ($index) = glob("$reply/index-*.json") or die "CMake wrote no file API reply in $reply\n";
    my ($codeModel) = grep { $_->{kind} eq 'codemodel' } @{ readJson($index)->{objects} };
    my $configuration = readJson("$reply/$codeModel->{jsonFile}")->{configurations}[0];
    my %found;
    for my $entry (@{ $configuration->{targets} }) {
        my $target = readJson("$reply/$entry->{jsonFile}");
        my @sources = map { $_->{path} } grep { !$_->{isGenerated} } @{ $target->{sources} || [] };
        $found{ $target->{name} } = { type => $target->{type}, folder => $target->{paths}{source}, sources => \@sources };
    }
    return %found;
}

# The direct links of every node of the graph, by name. An edge to a
# program (drawn as an egg) is an order of building (add_dependencies), not
# a link: a program cannot be linked.
sub readLinkGraph {
    my ($path) = @_;
    open(my $dot, '<', $path) or die "$path: $!\n";
    my (%names, %shape, @edges);
    while (<$dot>) {
        if (/^\s*"(node\d+)" \[ label = "([^"]*)", shape = (\w+) \];/) {
            $names{$1} = $2;
            $shape{$2} = $3;
        } elsif (/^\s*"(node\d+)" -> "(node\d+)"/) {
            push @edges, [ $1, $2 ];
        }
    }
    my %links;
    for my $edge (@edges) {
        my ($from, $to) = map { $names{$_} } @$edge;
        next if $shape{$to} eq 'egg';
        $links{$from}{$to} = 1;
    }
    return \%links;
}

# The rows of the table "Layers": name, folder and links, in the order of the table.
sub readMap {
    my ($path) = @_;
    open(my $map, '<', $path) or die "$path: $!\n";
    my ($inLayers, @found) = (0);
    while (<$map>) {
        if (/^## /) {
            $inLayers = /^## Layers\s*$/;
            next;
        }
        next unless $inLayers && /^\|/;
        my (undef, $name, $folder, $linkCell) = split /\|/;
        next if $name =~ /^\s*-+\s*$/ || $name =~ /^\s*library\s*$/;
        my ($target) = $name =~ /`([^`]+)`/;
        unless (defined $target) {
            push @differences, "A row of the map names no target in backticks: |$name|.";
            next;
        }
        my ($where) = $folder =~ /`([^`]+)`/;
        my @linked = $linkCell =~ /`([^`]+)`/g;
        push @found, { name => $target, folder => $where, links => \@linked };
    }
    die "$path has no table under \"## Layers\"\n" unless @found;
    return @found;
}

sub checkRows {
    my %position = map { $rows[$_]{name} => $_ } 0 .. $#rows;
    for my $index (0 .. $#rows) {
        my $row = $rows[$index];
        my $name = $row->{name};
        my $target = $targets{$name};
        unless ($target) {
            push @differences, "The map names $name, which the build does not make.";
            next;
        }
        for my $file (@{ $target->{sources} }) {
            my ($folder) = $file =~ m{^(.*/)[^/]+$};
            push @differences, "$name has its source $file outside $row->{folder}, its folder in the map."
                unless defined $folder && $folder eq $row->{folder};
        }
        my %said = map { $_ => 1 } @{ $row->{links} };
        my %built = %{ $links->{$name} || {} };
        my $saysText = @{ $row->{links} } ? join(', ', @{ $row->{links} }) : 'nothing';
        for my $link (sort keys %built) {
            push @differences, "$name links $link, the map says $saysText." unless $said{$link};
        }
        for my $link (@{ $row->{links} }) {
            push @differences, "$name does not link $link, the map says $saysText." unless $built{$link};
            push @differences, "$name links $link, which the map puts below it: a row links only the rows above it."
                if exists $position{$link} && $position{$link} >= $index;
        }
    }
    for my $name (sort keys %targets) {
        next if exists $position{$name};
        my $target = $targets{$name};
        if ($target->{type} =~ /_LIBRARY$/) {
            push @differences, "$name is a library the map does not name.";
        } elsif ($target->{type} eq 'EXECUTABLE' && $target->{folder} =~ m{^src/}) {
            push @differences, "$name is a program the map does not name.";
        }
    }
}

# core and domain stay without windows and network: no path of links from
# them reaches a Gui, Widgets or Network library of Qt.
sub checkWindowless {
    my ($start) = @_;
    my %cameFrom = ($start => undef);
    my @queue = ($start);
    while (defined(my $name = shift @queue)) {
        if ($name =~ $windowOrNetwork) {
            my @path = ($name);
            unshift @path, $cameFrom{ $path[0] } while defined $cameFrom{ $path[0] };
            push @differences,
                "$start reaches $name (" . join(' -> ', @path) . "): core and domain link no window or network library.";
            next;
        }
        for my $link (sort keys %{ $links->{$name} || {} }) {
            next if exists $cameFrom{$link};
            $cameFrom{$link} = $name;
            push @queue, $link;
        }
    }
}

# Every .cpp and .h under src/, tests/ and bench/ is a source of some target.
# bench/ is built only where Google Benchmark is installed.
sub checkSourcesListed {
    my %listed = map { $_ => 1 } map { @{ $_->{sources} } } values %targets;
    my $benchBuilt = grep { $_->{folder} eq 'bench' } values %targets;
    my @folders = grep { -d "$source/$_" } ('src', 'tests', $benchBuilt ? ('bench') : ());
    my @files;
    find(
        {   no_chdir => 1,
            wanted   => sub {
                push @files, substr($File::Find::name, length($source) + 1) if /\.(?:cpp|h)$/ && -f;
            }
        },
        map {"$source/$_"} @folders);
    for my $file (sort @files) {
        push @differences, "$file is named by no CMakeLists.txt: add it to the sources of its library, program or test."
            unless $listed{$file};
    }
}
