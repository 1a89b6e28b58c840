// The peer of the program's start in bench_start: a bare Qt Widgets window
// with one label, shown at once; FirstPaintExit ends it after its first paint.
//
//   bench_start_bare_window TEXT
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Hello"), &window));
    window.show();
    return application.exec();
}
