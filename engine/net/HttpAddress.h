#pragma once

#include <string>

namespace kiln {

// Why the HTTP client refuses to fetch an address, or an empty text when it may: only
// absolute http and https addresses with a host are fetched (the scheme in any case). The
// texts are one line each and never depend on anything but the address.
std::string httpAddressRefusal(const std::string& url);

}  // namespace kiln
