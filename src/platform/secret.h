// Protection of stored passwords with a per-user key, so a profile copied elsewhere does not reveal them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The protected form: a fixed prefix and printable text. nullopt when no key could be made or read.
std::optional<std::string> protectSecret(std::string_view plain);

// The plain text of a value made by protectSecret with this user's key; nullopt for anything else.
std::optional<std::string> unprotectSecret(std::string_view stored);

} // namespace quillon
