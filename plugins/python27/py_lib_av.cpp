#include "plugins/python27/py_lib_av.h"

#include <tuple>

#include "host/capi/capi_av.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;
using binding::Out;
using binding::TextOut;

namespace {

using Decoder = In<int>;
// The exports copy at most 127 characters of a codec name.
using CodecName = TextOut<128>;

// Calls each row in turn over the same arguments and gives back all their outputs in one
// tuple. Every call runs whatever the earlier ones answered, so that a stream the first cannot
// tell does not keep the second from being asked.
template <class... Rows>
PyObject* py_fn_in_turn(PyObject*, PyObject* args) noexcept
{
    using First = std::tuple_element_t<0, std::tuple<Rows...>>;
    static_assert(((Rows::arguments == First::arguments) && ...), "the rows read the same");
    static_assert((0 + ... + Rows::results) <= PyResults::CAPACITY,
                  "more results than a call may give");
    try {
        PyArgs in(args);
        if (!in.expect_count(First::arguments))
            return nullptr;
        PyResults out;
        PyCallState state{in, out};
        if (((binding::call<PyLanguage, Rows>(&state) == binding::CALL_FAILED) || ...))
            return nullptr;
        return out.finish();
    } catch (...) {
        return py_raise_current_exception();
    }
}

// Both start at 0: a decoder that cannot be asked shows (0, 0).
template <auto StreamGetIndex>
using StreamIndexRow =
    binding::Row<StreamGetIndex, binding::Answer::Outputs, CurrentWindow, Decoder, Out<int>>;

}  // namespace

PyMethodDef PyLibQozAV::ROWS[] = {
    {"decoder_open", py_fn<qoz_av_decoder_open, CurrentWindow>, METH_VARARGS, ""},
    {"decoder_close", py_fn<qoz_av_decoder_close, CurrentWindow>, METH_VARARGS, ""},
    {"video_init_texture", py_fn<qoz_av_video_init_texture, CurrentWindow>, METH_VARARGS, ""},
    {"video_update_texture", py_fn<qoz_av_video_update_texture, CurrentWindow>, METH_VARARGS,
     ""},
    {"start_audio_video_processing", py_fn<qoz_av_start_processing_thread, CurrentWindow>,
     METH_VARARGS, ""},
    {"stop_audio_video_processing", py_fn<qoz_av_stop_processing_thread, CurrentWindow>,
     METH_VARARGS, ""},
    {"process_frame", py_fn<qoz_av_process_frame, CurrentWindow>, METH_VARARGS, ""},
    {"get_streams_index",
     py_fn_in_turn<StreamIndexRow<qoz_av_video_stream_get_index>,
                   StreamIndexRow<qoz_av_audio_stream_get_index>>,
     METH_VARARGS, ""},
    {"set_volume", py_fn<qoz_av_audio_set_volume, CurrentWindow>, METH_VARARGS, ""},
    {"pause", py_fn<qoz_av_pause, CurrentWindow>, METH_VARARGS, ""},
    {"reset_streams", py_fn<qoz_av_reset_streams, CurrentWindow>, METH_VARARGS, ""},
    {"get_elapsed_time", py_fn<qoz_av_get_elapsed_time, CurrentWindow>, METH_VARARGS, ""},
    {"get_duration", py_fn<qoz_av_get_duration, CurrentWindow>, METH_VARARGS, ""},
    {"video_get_resolution", py_fn<qoz_av_video_get_resolution, CurrentWindow>, METH_VARARGS,
     ""},
    {"get_num_frames", py_fn<qoz_av_get_num_frames, CurrentWindow>, METH_VARARGS, ""},
    {"get_codec_name", py_fn<qoz_av_get_codec_name, CurrentWindow, Decoder, CodecName, CodecName>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
