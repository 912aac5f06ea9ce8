// Holds the test programs' one precompiled GoogleTest header (tests/CMakeLists.txt).
