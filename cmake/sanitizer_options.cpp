// Linked into the programs of the sanitizer build (MVZ_SANITIZE): the
// defaults the sanitizers start with (the environment's ASAN_OPTIONS and
// UBSAN_OPTIONS still override them). Every report ends the program with exit
// code 97, which neither mvz nor its test hooks use, so a test that expects a
// refusal (exit 1) cannot mistake a report in the program it runs for one.

extern "C" {

const char* __asan_default_options() {
    return "halt_on_error=1:exitcode=97:detect_leaks=1:strict_string_checks=1:"
           "detect_stack_use_after_return=1:check_initialization_order=1";
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:exitcode=97:print_stacktrace=1";
}

} // extern "C"
