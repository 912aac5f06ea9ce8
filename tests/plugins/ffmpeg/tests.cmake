# The sources of the video plug-in's tests, relative to tests/.
set(FFMPEG_TEST_SOURCES
  plugins/ffmpeg/packet_queue_test.cpp
  plugins/ffmpeg/media_clips.cpp
  plugins/ffmpeg/memory_input.cpp
  plugins/ffmpeg/media_clips_test.cpp
  plugins/ffmpeg/simple_video_ffmpeg_test.cpp
  plugins/ffmpeg/video_texture_test.cpp
  plugins/ffmpeg/block_threads_test.cpp
  plugins/ffmpeg/ffmpeg_module_test.cpp
  plugins/ffmpeg/sample_conversion_test.cpp
  plugins/ffmpeg/video_audio_output_test.cpp
  plugins/ffmpeg/ffmpeg_capi_module_test.cpp
)
