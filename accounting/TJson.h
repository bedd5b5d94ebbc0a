// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one JSON writer of the status, the history and the --watch stream:
// nlohmann-json (Debian nlohmann-json3-dev), keys kept in the order written.
#include <nlohmann/json.hpp>
#include <string>

using TJson = nlohmann::ordered_json;

// Write Value on one line; text that is not UTF-8 is written with U+FFFD in its place.
inline std::string JsonText(const TJson& Value)
{
  return Value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}
