# Every outside library comes from Debian's packages (scripts/setup-deps.sh).
# Each gets an imported target named Stagorin::<name>; layers link only what they use.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(stagorin_pkg name)
  pkg_check_modules(PC_${name} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  add_library(Stagorin::${name} ALIAS PkgConfig::PC_${name})
endfunction()

stagorin_pkg(sdl2 sdl2)
stagorin_pkg(sdl2_net SDL2_net)
stagorin_pkg(sdl2_ttf SDL2_ttf)
stagorin_pkg(sdl2_image SDL2_image)
stagorin_pkg(sdl2_mixer SDL2_mixer)
stagorin_pkg(curl libcurl)
stagorin_pkg(zlib zlib)
stagorin_pkg(portaudio portaudio-2.0)
stagorin_pkg(minizip minizip)
stagorin_pkg(kissfft kissfft-float)
stagorin_pkg(opencv opencv4)

# TinyXML 1 and PortMidi ship no pkg-config file on Debian 12.
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
add_library(Stagorin::tinyxml INTERFACE IMPORTED GLOBAL)
target_include_directories(Stagorin::tinyxml INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(Stagorin::tinyxml INTERFACE ${TINYXML_LIBRARY})
# Debian builds the library with the STL interface; headers must agree.
target_compile_definitions(Stagorin::tinyxml INTERFACE TIXML_USE_STL)

find_path(PORTMIDI_INCLUDE_DIR portmidi.h REQUIRED)
find_library(PORTMIDI_LIBRARY portmidi REQUIRED)
add_library(Stagorin::portmidi INTERFACE IMPORTED GLOBAL)
target_include_directories(Stagorin::portmidi INTERFACE ${PORTMIDI_INCLUDE_DIR})
# PortMidi reaches the ports through the ALSA sequencer; the backend hands
# ALSA's own messages to the program's log instead of the terminal.
find_path(ALSA_INCLUDE_DIR alsa/asoundlib.h REQUIRED)
find_library(ALSA_LIBRARY asound REQUIRED)
target_include_directories(Stagorin::portmidi INTERFACE ${ALSA_INCLUDE_DIR})
target_link_libraries(Stagorin::portmidi INTERFACE ${PORTMIDI_LIBRARY} ${ALSA_LIBRARY})

find_package(Boost 1.74 REQUIRED COMPONENTS filesystem system regex date_time)
add_library(Stagorin::boost INTERFACE IMPORTED GLOBAL)
target_link_libraries(Stagorin::boost INTERFACE Boost::boost Boost::filesystem Boost::system Boost::regex Boost::date_time)

if(STAGORIN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(STAGORIN_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# What the foundation needs; the other layers add theirs where they are declared.
add_library(Stagorin::deps_utils INTERFACE IMPORTED GLOBAL)
target_link_libraries(Stagorin::deps_utils INTERFACE
  Stagorin::sdl2 Stagorin::sdl2_image Stagorin::tinyxml Stagorin::boost Stagorin::zlib Threads::Threads)

add_library(Stagorin::deps_app INTERFACE IMPORTED GLOBAL)
target_link_libraries(Stagorin::deps_app INTERFACE
  Stagorin::sdl2_net Stagorin::sdl2_ttf Stagorin::sdl2_mixer Stagorin::curl)
