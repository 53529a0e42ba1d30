# Each fuzz target: its entry point, the layer its corpus replay test is named after, the sources
# the fuzz build compiles into it (instrumented) besides the settings library, and the libraries
# it needs. The fuzz build and the corpus replay in the ordinary tests build the same list.
set(korvel_fuzz_targets integer_syntax profile_text profile_value profile_content settings_load
    cp1251 count_field other_symbols)

set(korvel_fuzz_source_integer_syntax IntegerSyntaxFuzz.cpp)
set(korvel_fuzz_layer_integer_syntax settings)

set(korvel_fuzz_source_profile_text ProfileTextFuzz.cpp)
set(korvel_fuzz_layer_profile_text settings)

set(korvel_fuzz_source_profile_value ProfileValueFuzz.cpp)
set(korvel_fuzz_layer_profile_value settings)

# A file's bytes in either form, code page 1251 or UTF-16LE, read, changed and written back.
set(korvel_fuzz_source_profile_content ProfileContentFuzz.cpp)
set(korvel_fuzz_layer_profile_content settings)

# The file read path: LoadSettings with the tests' stand-in for the window's controls.
set(korvel_fuzz_source_settings_load SettingsLoadFuzz.cpp)
set(korvel_fuzz_layer_settings_load settings)
set(korvel_fuzz_includes_settings_load ${PROJECT_SOURCE_DIR}/tests)

set(korvel_fuzz_source_cp1251 Cp1251Fuzz.cpp)
set(korvel_fuzz_layer_cp1251 text)
set(korvel_fuzz_extra_cp1251 ${PROJECT_SOURCE_DIR}/src/text/Cp1251.cpp)

# The two parsers of the window's own input live in the Qt layer: linked against Qt Core/Gui.
set(korvel_fuzz_source_count_field CountFieldFuzz.cpp)
set(korvel_fuzz_layer_count_field ui)
set(korvel_fuzz_extra_count_field ${PROJECT_SOURCE_DIR}/src/ui/mainwindow/CountText.cpp)
set(korvel_fuzz_qt_count_field Qt6::Core)

set(korvel_fuzz_source_other_symbols OtherSymbolsFuzz.cpp)
set(korvel_fuzz_layer_other_symbols ui)
set(korvel_fuzz_extra_other_symbols
    ${PROJECT_SOURCE_DIR}/src/ui/mainwindow/OtherSymbolsValidator.cpp
    ${PROJECT_SOURCE_DIR}/src/text/Cp1251.cpp)
set(korvel_fuzz_qt_other_symbols Qt6::Gui)
