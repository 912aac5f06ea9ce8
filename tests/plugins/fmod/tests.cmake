# The sources of the audio plug-in's tests, relative to tests/.
set(FMOD_TEST_SOURCES
  plugins/fmod/tone_generator_test.cpp
  plugins/fmod/frame_reader_test.cpp
  plugins/fmod/spectrum_window_test.cpp
  plugins/fmod/audio_fmod_test.cpp
  plugins/fmod/fmod_module_test.cpp
  plugins/fmod/fmod_layer_test.cpp
  plugins/fmod/file_decoder_test.cpp
  plugins/fmod/fmod_capi_module_test.cpp
)
