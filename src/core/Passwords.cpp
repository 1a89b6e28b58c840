/*
 * Makes and checks password hashes that carry their own iteration count and salt in one text of
 * four parts joined by "$". Hash draws a new salt each time, so equal passwords give different
 * texts, and Matches repeats the derivation with the stored values. Text that parse refuses is
 * treated as a plain password, which Matches compares directly and NeedsUpgrade reports.
 */
#include "Passwords.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <stdexcept>

namespace {

const QString Prefix = QStringLiteral("pbkdf2-sha256");
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

// PBKDF2 with HMAC-SHA256 (RFC 8018); one block, as the hash is as long as
// SHA-256's output.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password.toUtf8());
    hmac.addData(salt);
    // The block number 1 as four big-endian bytes. The length is given because the literal begins
    // with zero bytes, where a plain string would end.
    hmac.addData(QByteArray("\0\0\0\1", 4));
    QByteArray u = hmac.result();
    QByteArray block = u;
    // The HMAC above was the first iteration, so a count of 1 returns it unchanged.
    for (int i = 1; i < iterations; ++i) {
        // Clears the message but keeps the key, so the password is not set again in every round.
        hmac.reset();
        hmac.addData(u);
        u = hmac.result();
        for (qsizetype j = 0; j < HashBytes; ++j)
            block[j] = char(block.at(j) ^ u.at(j));
    }
    return block;
}

// Usable only when parse returned true: after a refusal iterations may already be set while salt
// and hash are still empty.
struct StoredHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Splits "pbkdf2-sha256$iterations$salt$hash"; false for anything else.
bool parse(const QString& stored, StoredHash* out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != Prefix)
        return false;
    bool ok = false;
    out->iterations = parts.at(1).toInt(&ok);
    if (!ok || out->iterations < 1)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The hash must be exactly 32 bytes, the length derive returns, so a shortened one is refused
    // here.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != HashBytes)
        return false;
    out->salt = salt.decoded;
    out->hash = hash.decoded;
    return true;
}

// Compares without stopping at the first difference, so that the time taken
// tells nothing about how much of a guess was right.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Differing bits gather and are never cleared: one unequal byte anywhere leaves the result
    // nonzero.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

}

namespace Passwords {

QString Hash(const QString& password, int iterations)
{
    if (iterations < 1)
        throw std::invalid_argument("a password hash needs at least one iteration");
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringList{Prefix, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, iterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool IsHashed(const QString& stored)
{
    StoredHash parsed;
    return parse(stored, &parsed);
}

bool Matches(const QVariant& stored, const QString& typed)
{
    // A null value matches nothing, not even an empty typed password.
    if (stored.isNull())
        return false;
    const QString text = stored.toString();
    StoredHash parsed;
    if (parse(text, &parsed))
        return sameBytes(derive(typed, parsed.salt, parsed.iterations), parsed.hash);
    return sameBytes(text.toUtf8(), typed.toUtf8());
}

bool NeedsUpgrade(const QVariant& stored)
{
    if (stored.isNull())
        return false;
    StoredHash parsed;
    // The order matters: iterations is read only after a successful parse.
    return !parse(stored.toString(), &parsed) || parsed.iterations < Iterations;
}

}
