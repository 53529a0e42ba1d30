# Each fuzz target and its entry point: the fuzz build and the corpus replay in the ordinary tests
# build the same list.
set(korvel_fuzz_targets integer_syntax profile_text)
set(korvel_fuzz_source_integer_syntax IntegerSyntaxFuzz.cpp)
set(korvel_fuzz_source_profile_text ProfileTextFuzz.cpp)
