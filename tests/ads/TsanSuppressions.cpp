// Under the thread sanitizer: the local test endpoints run inside the packaged HTTP server
// library, which is not instrumented, so its own worker hand-offs look like races. Our code is
// still checked, including everything that talks to those endpoints.
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }
