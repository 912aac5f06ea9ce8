# The sources of the video plug-in's tests, relative to tests/.
set(FFMPEG_TEST_SOURCES
  plugins/ffmpeg/packet_queue_test.cpp
  plugins/ffmpeg/media_clips.cpp
  plugins/ffmpeg/media_clips_test.cpp
)
