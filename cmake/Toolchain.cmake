# Compiler, linker and cache settings, shared by every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
# With the compiler's macros, moc 6.4 enters the C++20 library headers and cannot parse them.
set(CMAKE_AUTOMOC_COMPILER_PREDEFINES OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# Meshes are merged by exact comparison, so the same expression must always round the same way.
add_compile_options(-ffp-contract=off -fno-math-errno)
add_compile_options(-fPIC -fno-semantic-interposition -pipe -Wall -Wextra -Wformat=2 -Wno-format-nonliteral
                    -Wno-missing-field-initializers -Wnon-virtual-dtor -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    # g++ 12 raises these inside std::string and std::vector for correct code.
    add_compile_options(-Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds
                        -Wno-maybe-uninitialized)
endif()

if(VELONMARK_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -g1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
    add_link_options(${sanitizers})
endif()
if(VELONMARK_THREAD_SANITIZE)
    # For the code that shares work among threads; see cmake/threads.supp for what is not counted.
    add_compile_options(-fsanitize=thread -g1 -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
if(VELONMARK_LIBFUZZER)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(MOLD mold)
if(MOLD)
    # Each segment starts on a page of its own. Otherwise this mold may begin the read-only part after
    # relocation at an empty thread-local section that lies in no loaded page, and the loader refuses the
    # program ("cannot apply additional memory protection after relocation").
    add_link_options(-fuse-ld=mold -Wl,-z,separate-loadable-segments)
endif()

# Paths are hashed relative to the checkout, so all work trees share one cache.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

# A profile is an optimisation level with the precompiled header that was built for it.
function(velonmark_add_profile name level)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "HEADERS;LINKS")
    if((VELONMARK_SANITIZE OR VELONMARK_THREAD_SANITIZE) AND level STREQUAL -O2)
        set(level -O1)
    endif()
    set(source ${PROJECT_BINARY_DIR}/profile_${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(profile_${name} OBJECT EXCLUDE_FROM_ALL ${source})
    target_compile_options(profile_${name} PRIVATE ${level})
    target_link_libraries(profile_${name} PRIVATE ${arg_LINKS})
    target_precompile_headers(profile_${name} PRIVATE ${arg_HEADERS})
    set_target_properties(profile_${name} PROPERTIES LEVEL ${level} LINKS "${arg_LINKS}")
endfunction()

function(velonmark_use_profile target name)
    get_target_property(level profile_${name} LEVEL)
    get_target_property(links profile_${name} LINKS)
    target_compile_options(${target} PRIVATE ${level})
    target_link_libraries(${target} PRIVATE ${links})
    target_precompile_headers(${target} REUSE_FROM profile_${name})
endfunction()

set(STANDARD_HEADERS <algorithm> <any> <array> <cmath> <cstdint> <cstring> <filesystem> <functional> <map> <memory>
    <numeric> <optional> <set> <span> <string> <string_view> <unordered_map> <variant> <vector>)
set(WIDGET_HEADERS <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
    <QFormLayout> <QGridLayout> <QGroupBox> <QImage> <QLabel> <QLineEdit> <QMainWindow> <QMenu> <QMouseEvent>
    <QPainter> <QPushButton> <QRadioButton> <QTimer> <QToolButton> <QTreeWidget> <QWidget>)

velonmark_add_profile(engine -O2 HEADERS ${STANDARD_HEADERS})
velonmark_add_profile(widgets -O1 HEADERS ${STANDARD_HEADERS} ${WIDGET_HEADERS} LINKS Qt6::Widgets)
