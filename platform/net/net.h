// Local network facts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlane {

// IPv4 addresses (dotted text) of the interfaces that are up and not loopback, in interface order.
// Returns the count; the array is replaced.
int32_t LocalAddresses(std::vector<std::string>& addresses);

}  // namespace vorlane
