// The alphabetical order of the list of watched securities: the names as the list shows them,
// case-folded, compared character by character; securities of equal names keep their file order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/core/master_file.h"

namespace tresolin {

bool ListsBefore(std::string_view a, std::string_view b);

// The indexes of `securities` in that order.
std::vector<std::uint32_t> SortedByName(const std::vector<NamedSecurity>& securities);

}  // namespace tresolin
