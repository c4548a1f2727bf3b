// The sanitizers' settings for the test programs, built into them: ctest cannot hand a list of
// environment settings to the tests it discovers, and a test that starts a test program of its
// own would not pass them on either.

extern "C" {

const char* __lsan_default_options() {
    return "suppressions=" NERILO_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

} // extern "C"
