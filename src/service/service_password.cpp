/*
 * Stores and checks the service pass word as a PBKDF2-HMAC-SHA256 key of 32 bytes.
 * HashServicePassword decodes the hex salt, derives the key and joins scheme, iteration count,
 * salt and key with '$'. ServicePasswordMatches splits a stored string the same way and rejects
 * any part out of shape. It then derives again with the stored salt and count and compares both
 * keys with SameBytes.
 */
#include "src/service/service_password.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QString>
#include <QStringList>

namespace {

constexpr char kScheme[] = "pbkdf2-sha256";
constexpr int kHashBytes = 32;
// Bounds the stored count, since a match is tried on every keystroke in the pass word edit.
constexpr int kMaximumIterations = 10000000;

QByteArray Derive(const std::string& word, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray::fromStdString(word), salt,
                                            iterations, kHashBytes);
}

// Compares without stopping at the first difference.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Every differing byte leaves a set bit in difference; unequal sizes give false at once.
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

std::string HashServicePassword(const std::string& word, const std::string& saltHex, int iterations) {
  // The salt is decoded and written again as lower-case hex, so the stored salt always matches the
  // bytes actually used.
  const QByteArray salt = QByteArray::fromHex(QByteArray::fromStdString(saltHex));
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + salt.toHex().toStdString() + "$" +
         Derive(word, salt, iterations).toHex().toStdString();
}

bool ServicePasswordMatches(const std::string& typed, const std::string& stored) {
  const QStringList parts = QString::fromStdString(stored).split('$');
  // Example: "pbkdf2-sha256$1000$<salt>$<key>" splits into exactly four parts; any other count or
  // scheme matches nothing.
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  bool number = false;
  const int iterations = parts[1].toInt(&number);
  if (!number || iterations < 1 || iterations > kMaximumIterations) return false;
  const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
  // An empty salt or a key that is not 32 bytes long matches nothing.
  if (salt.isEmpty() || expected.size() != kHashBytes) return false;
  return SameBytes(Derive(typed, salt, iterations), expected);
}
