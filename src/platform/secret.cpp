/*
 * Encrypts and decrypts stored secrets with libsodium's secretbox under a random per-user key kept
 * in the file "key" of the user config folder. protectSecret loads or creates the key, seals the
 * text under a fresh random nonce, and returns kPrefix followed by base64 of nonce, MAC and
 * ciphertext. unprotectSecret undoes those steps and only reads the key, never creating one.
 */
#include "platform/secret.h"

#include "platform/file_descriptor.h"
#include "platform/user_dirs.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace quillon {

namespace {

constexpr std::string_view kPrefix = "QSEC1:";
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Fails on a read error or an early end of file. It then needs one more read to hit end of file,
// so a file one byte longer than the key is refused.
bool readExactly(int fd, unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, data + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    unsigned char extra;
    return read(fd, &extra, 1) == 0; // a longer file is not a key of ours
}

std::optional<Key> readKey(const std::string& path) {
    // O_NOFOLLOW makes open fail on a symbolic link at the key's name, so such a key reads as
    // absent.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    Key key{};
    if (fd.get() < 0 || !readExactly(fd.get(), key.data(), key.size()))
        return std::nullopt;
    return key;
}

std::optional<Key> loadKey(bool create) {
    if (sodium_init() < 0)
        return std::nullopt;
    const std::string dir = userConfigDirectory();
    const std::string path = dir + "/key";
    // Any read failure leads to creation when create is true. If a file of the wrong length is
    // there, the O_EXCL open below fails, readKey fails again, and the result is nullopt.
    if (auto key = readKey(path); key || !create)
        return key;
    if (!makeDirectories(dir, 0700))
        return std::nullopt;
    Key key{};
    randombytes_buf(key.data(), key.size());
    // O_EXCL: if another process made the key meanwhile, use that one.
    FileDescriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return readKey(path);
    // A short write or failed fsync removes the file, so the name is free for a later attempt to
    // create it.
    if (write(fd.get(), key.data(), key.size()) != static_cast<ssize_t>(key.size()) || fsync(fd.get()) != 0) {
        unlink(path.c_str());
        return std::nullopt;
    }
    return key;
}

} // namespace

std::optional<std::string> protectSecret(std::string_view plain) {
    const auto key = loadKey(true);
    if (!key)
        return std::nullopt;
    // Layout: nonce first, then MAC and ciphertext as crypto_secretbox_easy writes them; 5 plain
    // bytes give 24 + 16 + 5 = 45.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          key->data());
    // The encoded length counts a terminating NUL; 45 bytes give 60 characters plus 1. The resize
    // below drops that NUL.
    std::string encoded(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(encoded.find('\0'));
    return std::string(kPrefix) + encoded;
}

std::optional<std::string> unprotectSecret(std::string_view stored) {
    if (!stored.starts_with(kPrefix))
        return std::nullopt;
    stored.remove_prefix(kPrefix.size());
    if (stored.empty())
        return std::nullopt;
    // Decoded bytes never outnumber the base64 characters, so stored.size() is enough room.
    std::vector<unsigned char> box(stored.size());
    std::size_t length = 0;
    // The length check guarantees a nonce and MAC, so cipherLength is at least the MAC size and
    // plain's size cannot underflow.
    if (sodium_init() < 0 ||
        sodium_base642bin(box.data(), box.size(), stored.data(), stored.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    // Reading never creates a key; without one, nothing can be decrypted.
    const auto key = loadKey(false);
    if (!key)
        return std::nullopt;
    const unsigned char* nonce = box.data();
    const std::size_t cipherLength = length - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherLength - crypto_secretbox_MACBYTES, '\0');
    // The MAC is checked first: a wrong key or altered text gives nonzero and no plain text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherLength, nonce,
                                   key->data()) != 0)
        return std::nullopt;
    return plain;
}

} // namespace quillon
