/*
 * Prints to stderr and aborts, so Service::get never dereferences a null instance.
 */
#include "base/Service.h"

#include <cstdio>
#include <cstdlib>

namespace kiln {

void reportMissingService(const char* name) {
  std::fprintf(stderr, "kiln: %s used while no engine runs\n", name);
  std::abort();
}

}  // namespace kiln
