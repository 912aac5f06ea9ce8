// The artifact-scanner functions over the plug-in in the kernel's artifact-scanner slot.
#include "host/capi/capi_as.h"

#include "core/foundation/renderer.h"
#include "host/capi/capi_lookup.h"
#include "host/plugin_api/artifact_scanner_interface.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// 1 once `call` reached the plug-in with the window's renderer; 0 without the plug-in, for
// another scanner id or an unknown window.
template <class Call>
int with_scanner(int window_id, int scanner_id, Call call)
{
    // The plug-in is looked up afresh for each call and no pointer is kept, so a script's id is
    // compared with whatever plug-in is in the slot now.
    ArtifactScannerInterface* scanner = capi::artifact_scanner_plugin();
    // The null test must stay first, since getid is called on the pointer right after it.
    if (!scanner || scanner->getid() != scanner_id)
        return 0;
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    // The renderer is passed on as the window gives it, null included. A callable that
    // dereferences it must test it first, as qoz_as_set_render_target does.
    call(*scanner, window->get_renderer());
    return 1;
}

// Call it after the scan in the same callable, because it reads the result the plug-in holds at
// that moment. The cast makes a negative value wrap to a large unsigned one.
void put_result(ArtifactScannerInterface& scanner, unsigned* result)
{
    if (result)
        *result = static_cast<unsigned>(scanner.get_scan_result());
}

}  // namespace

QOZ_API int qoz_as_create(int, int* scanner_id)
{
    return capi::with_plugin(capi::artifact_scanner_plugin(), 0,
                             [=](ArtifactScannerInterface& scanner) {
                                 // A null pointer only skips the write; the function still answers
                                 // 1 when the plug-in is there.
                                 if (scanner_id)
                                     *scanner_id = scanner.getid();
                                 return 1;
                             });
}

QOZ_API int qoz_as_set_render_target(int window_id, int scanner_id, int render_target_id)
{
    return with_scanner(window_id, scanner_id,
                        [=](ArtifactScannerInterface& scanner, vyk::Renderer* renderer) {
                            // The id can be turned into a target only through the renderer, so a
                            // window without one also hands the plug-in null, and the call still
                            // answers 1.
                            scanner.set_render_target(
                                renderer ? renderer->gpu_render_target_get(render_target_id)
                                         : nullptr);
                        });
}

QOZ_API int qoz_as_scan(int window_id, int scanner_id, int flag, unsigned* result)
{
    return with_scanner(window_id, scanner_id,
                        [=](ArtifactScannerInterface& scanner, vyk::Renderer* renderer) {
                            // Any non-zero flag counts as true, so 1, 2 and -1 ask for the same
                            // scan.
                            scanner.scan(renderer, flag != 0);
                            put_result(scanner, result);
                        });
}

QOZ_API int qoz_as_scan_threaded(int window_id, int scanner_id, int flag, unsigned* result)
{
    return with_scanner(window_id, scanner_id,
                        [=](ArtifactScannerInterface& scanner, vyk::Renderer* renderer) {
                            scanner.scan_threaded(renderer, flag != 0);
                            // The result is read as soon as scan_threaded returns; nothing here
                            // waits for work that may still be running.
                            put_result(scanner, result);
                        });
}

QOZ_API int qoz_as_reset(int window_id, int scanner_id)
{
    return with_scanner(window_id, scanner_id,
                        [](ArtifactScannerInterface& scanner, vyk::Renderer*) { scanner.reset(); });
}

QOZ_API int qoz_as_cleanup(int window_id, int scanner_id)
{
    return with_scanner(window_id, scanner_id,
                        [](ArtifactScannerInterface& scanner, vyk::Renderer* renderer) {
                            scanner.cleanup(renderer);
                        });
}
