# The thread-heavy suites once more under ThreadSanitizer, as the program
# "test_threads": the engine's and the batch queue's hand-over, the hub's
# answers from the engine thread, the personality loader's hand-over and
# the mode labels it shares with the engine, the
# colour lookup lock, the UDP, OSC and touch-panel servers, the universe
# snapshot, the audio sample hand-over, the movie decoder, the font library
# lock, the logger, the mutex, the slab pool, the file save and XML parse
# jobs, and the controllers' I/O thread, drivers, tick scheduler and manager
# with the simulated controllers they talk to.
#
# A whole ThreadSanitizer build (-DSTAGORIN_TSAN=ON, in a build folder of its
# own) instruments every layer and costs as much again as the normal build.
# This program instead compiles, with -fsanitize=thread, the tests and the
# classes that own the threads, queues and locks they drive, straight from
# their sources, and takes everything else from the layer libraries as built
# for the desk: a class compiled here replaces the library's copy of it (one
# class to a source file), so every access those classes and the tests make
# is checked. Code reached only through the libraries' copies is not
# instrumented: a race inside it shows in the whole build, not here.
#
# Each suite runs as the test "threads.<suite>" and fails on the first report
# (halt_on_error); suppressions.tsan names only outside libraries.

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=thread)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=thread)
check_cxx_source_compiles("int main() { return 0; }" STAGORIN_HAVE_TSAN)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
option(STAGORIN_THREAD_CHECKS "Run the thread-heavy suites under ThreadSanitizer too" ON)
if(NOT STAGORIN_THREAD_CHECKS OR NOT STAGORIN_HAVE_TSAN OR STAGORIN_SANITIZE OR STAGORIN_TSAN)
  # The sanitizer builds check every test already, or cannot add this one.
  return()
endif()

set(tests_dir ${CMAKE_CURRENT_SOURCE_DIR})
set(src ${PROJECT_SOURCE_DIR}/shared)
set(thread_tests
  engine/EngineThreadTest.cpp engine/BatchQueueTest.cpp
  proxy/ProgramHubTest.cpp
  engine/personality/PersLoaderThreadTest.cpp engine/personality/PersLabelTest.cpp
  engine/libraries/ColourManagerTest.cpp
  engine/network/BaseUdpServerTest.cpp engine/network/UdpManagerTest.cpp engine/network/OscItemTest.cpp
  engine/network/OscManagerTest.cpp engine/network/TouchManagerTest.cpp engine/network/NetworkEngineTest.cpp
  engine/universes/UniverseSnapshotThreadTest.cpp
  engine/audio/SampleHandOverTest.cpp
  engine/patterns/MovieDecoderTest.cpp engine/patterns/StandInSource.cpp
  gui/FontLibraryLockTest.cpp gui/GuiTestEnvironment.cpp
  utils/log/LoggerTest.cpp utils/system/MutexTest.cpp utils/system/TimedMutexTest.cpp
  utils/memory/SlabPoolTest.cpp utils/memory/TickArenaTest.cpp
  engine/controllers/VessaIoLoopTest.cpp engine/controllers/VessaTickSchedulerTest.cpp
  engine/controllers/VessaWorkerTest.cpp engine/controllers/VessaManagerTest.cpp
  engine/controllers/VessaRecordingDumpTest.cpp engine/controllers/VessaFileTransferTest.cpp
  utils/system/FileSaveJobTest.cpp utils/text/XmlLoadQueueTest.cpp engine/files/ShowLoadSplitTest.cpp
  proxy/vessa/PrxBrendixConfigurationTest.cpp proxy/vessa/PrxVessaTracksBackupTest.cpp
  support/controllers/ControllerSimulator.cpp support/controllers/SimCodec.cpp
  support/controllers/SimSettings.cpp support/controllers/SimShow.cpp
  support/controllers/SimOutputs.cpp
  support/controllers/SimDmx.cpp support/controllers/SimStorage.cpp
  support/controllers/SimRecorder.cpp
  support/controllers/SimTracks.cpp support/controllers/SimPlaybacks.cpp)
list(TRANSFORM thread_tests PREPEND ${tests_dir}/)
set(thread_classes
  engine/Engine.cpp engine/BatchQueue.cpp
  engine/personality/ThreadManufacturer.cpp engine/personality/PersManager.cpp engine/personality/PersLabel.cpp
  engine/libraries/ColourManager.cpp
  engine/network/BaseUdpServer.cpp engine/network/UdpManager.cpp engine/network/OscItem.cpp
  engine/network/OscManager.cpp engine/network/TouchManager.cpp engine/network/TouchSnapshot.cpp
  engine/network/ArtNetManager.cpp engine/network/sAcnManager.cpp engine/network/NetworkSlots.cpp
  engine/universes/UniverseManager.cpp engine/universes/UniverseSnapshotStore.cpp
  engine/patterns/PatternFonts.cpp engine/patterns/MovieDecoder.cpp
  gui/FontManager.cpp gui/FontEntry.cpp
  utils/log/Logger.cpp utils/system/Mutex.cpp utils/system/MutexLock.cpp utils/system/FontLibraryLock.cpp
  utils/system/TimedMutex.cpp utils/system/HoldTimes.cpp utils/memory/SlabPool.cpp
  utils/memory/TickArena.cpp
  utils/system/FileSaveJob.cpp utils/text/XmlParseJob.cpp utils/text/XmlLoadQueue.cpp
  engine/files/ShowLoad.cpp engine/files/ShowSections.cpp utils/text/XmlSplitText.cpp)
file(GLOB audio_classes CONFIGURE_DEPENDS ${src}/engine/audio/*.cpp)
file(GLOB controller_classes CONFIGURE_DEPENDS ${src}/engine/controllers/*.cpp)
list(TRANSFORM thread_classes PREPEND ${src}/)

add_executable(test_threads ${thread_tests} ${thread_classes} ${audio_classes} ${controller_classes})
# The audio file reads its spectrum with floats, as in the engine library.
set_source_files_properties(${src}/engine/audio/Spectrum.cpp TARGET_DIRECTORY test_threads
  PROPERTIES COMPILE_DEFINITIONS "kiss_fft_scalar=float")
target_link_libraries(test_threads PRIVATE stagorin_gui stagorin_source_paths
  GTest::gtest GTest::gtest_main GTest::gmock Stagorin::portaudio Stagorin::kissfft
  OpenSSL::Crypto)
target_include_directories(test_threads PRIVATE ${tests_dir})
# -O1 keeps the checked program fast enough for the suite; -g and the frame
# pointers name every line of a report.
target_compile_options(test_threads PRIVATE -fsanitize=thread -O1 -g -fno-omit-frame-pointer)
target_link_options(test_threads PRIVATE -fsanitize=thread)
stagorin_fast_link(test_threads)

# One test per suite: starting the instrumented program costs about three
# seconds of CPU, so a process for every case would cost more than the cases.
# A check below fails when the program holds a suite this list lacks.
set(thread_suites
  EngineThread BatchQueue ProgramHub PersLoaderThread PersLabel ColourManagerTest
  BaseUdpServer SimulatedBeat UdpManagerTest UdpEventValueTest OscItem OscManagerTest TouchManagerTest NetworkEngine
  UniverseSnapshotThreadTest SampleHandOver MovieDecoderTest FontLibraryLock LoggerTest Mutex TimedMutex SlabPool TickArena
  VessaIoLoopTest VessaIoLoopGathering VessaTickSchedulerPolls VessaTickSchedulerWakes
  VessaWorkerTest VessaManagerSetupTest VessaManagerDiscoveryTest
  VessaRecordingDump BrendixConfigurationOverTheEngine VessaTracksOverTheEngine
  VessaFileTransfer FileSaveJobTest XmlLoadQueueTest ShowLoadSplit ShowLoadSplitWhitespace)
set(tsan_options "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${tests_dir}/threads/suppressions.tsan")
foreach(suite ${thread_suites})
  add_test(NAME threads.${suite} COMMAND test_threads --gtest_filter=${suite}.*:*/${suite}.*)
  set_tests_properties(threads.${suite} PROPERTIES TIMEOUT 300 ENVIRONMENT "${tsan_options}")
endforeach()
add_test(NAME threads_suites_listed
  COMMAND python3 ${tests_dir}/threads/check-suites.py $<TARGET_FILE:test_threads> ${thread_suites})
