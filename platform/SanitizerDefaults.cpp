// Defaults for the sanitizer builds of the executables (see the top-level CMakeLists.txt).
//
// GCC 12's sanitizer runtime tracks each thread's dynamic TLS blocks through __tls_get_addr and
// guesses a block's bounds from a header layout that glibc no longer writes. When a block of a
// library loaded at run time (Mesa's GL driver and its LLVM) happens to start 16 bytes past a page
// boundary, the guess yields a range such as 0x1560-0x1800002662, and the leak checker's thread
// scan faults on it at exit ("Tracer caught signal 11"). Whether it happens depends only on where
// the heap lands, so it comes and goes with path lengths. Without the tracking nothing reachable
// is lost to the leak checker: those blocks are heap memory that the thread's DTV points to, and
// the DTV is reached from the thread's static TLS, which is still scanned.
//
// ASAN_OPTIONS from the environment are read after these and override them.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
