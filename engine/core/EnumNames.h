#pragma once

namespace eng {

// Names of an enumeration's values, in order; specialise next to the enumeration:
//   template <> struct EnumNames<eLayerOpen> { static constexpr std::array<std::string_view, 4> values{...}; };
// Kept apart from the template readers so a header naming an enum pulls in nothing else.
template <class E>
struct EnumNames;

}  // namespace eng
