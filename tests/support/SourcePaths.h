#pragma once
// Where the sources, the test data and the build of the test and benchmark
// programs are. The folders are compiled into one small library of the build
// (made when the build is configured), not into every file that names them:
// the test sources then compile alike in every checkout, and a compiler cache
// shared by checkouts serves them all.
const char* StagorinSourceDir();
const char* StagorinTestDataDir();
const char* StagorinBinaryDir();

#define STAGORIN_SOURCE_DIR StagorinSourceDir()
#define STAGORIN_TEST_DATA_DIR StagorinTestDataDir()
#define STAGORIN_BINARY_DIR StagorinBinaryDir()
