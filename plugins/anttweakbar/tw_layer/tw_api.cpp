// The Tw calls: each is its operation on the layer's one context.
#include "plugins/anttweakbar/tw_layer/anttweakbar.h"

#include "core/base/log_mgr.h"
#include "plugins/anttweakbar/tw_layer/tw_context.h"

namespace tw_api {

TwContext& context() { return TwContext::get(); }

// A null name becomes the empty string here, since a std::string must not be built from a null
// pointer. Separators depend on this: their name arrives unchecked, while buttons and variables
// are refused earlier without one.
TwRow named_row(TwRow::Kind kind, const char* name)
{
    TwRow row;
    row.kind = kind;
    row.name = name ? name : "";
    return row;
}

}  // namespace tw_api

int TwInit(ETwGraphAPI graph_api, void* /*device*/) { return tw_api::context().init(graph_api); }
int TwTerminate() { return tw_api::context().terminate(); }
int TwWindowSize(int width, int height) { return tw_api::context().window_size(width, height); }
int TwDraw() { return tw_api::context().draw(); }

int TwMouseMotion(int mouse_x, int mouse_y)
{
    return tw_api::context().mouse_motion(mouse_x, mouse_y);
}

int TwMouseButton(ETwMouseAction action, ETwMouseButtonID button)
{
    return tw_api::context().mouse_button(action, button);
}

int TwKeyPressed(int key, int modifiers) { return tw_api::context().key_pressed(key, modifiers); }

int TwDefine(const char* definition) { return tw_api::context().define(definition); }
TwBar* TwNewBar(const char* bar_name) { return tw_api::context().new_bar(bar_name); }
int TwDeleteBar(TwBar* bar) { return tw_api::context().delete_bar(bar); }

int TwAddSeparator(TwBar* bar, const char* name, const char* definition)
{
    return tw_api::context().add_row(bar, tw_api::named_row(TwRow::SEPARATOR, name), definition);
}

int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* client_data,
                const char* definition)
{
    if (name == nullptr || name[0] == '\0') {
        vyk::LogMgr::get()->tracef_error("tweak bars: a button needs a name");
        return 0;
    }
    TwRow row = tw_api::named_row(TwRow::BUTTON, name);
    // A null callback is accepted and turns the row into a caption: show_row then draws the label
    // as plain text instead of a button.
    row.callback = callback;
    row.client_data = client_data;
    return tw_api::context().add_row(bar, std::move(row), definition);
}

int TwAddVarRW(TwBar* bar, const char* name, TwType type, void* var, const char* definition)
{
    // The widgets write through `var` without testing it, so a null one has to be stopped here,
    // and an undefined type would give a row that shows nothing.
    if (name == nullptr || name[0] == '\0' || var == nullptr || type == TW_TYPE_UNDEF) {
        vyk::LogMgr::get()->tracef_error("tweak bars: a variable needs a name, a type and a value");
        return 0;
    }
    TwRow row = tw_api::named_row(TwRow::VARIABLE, name);
    row.type = type;
    // Just the address is kept. Each TwDraw that shows the bar reads and edits that memory as
    // `type`, so it must really hold that type: three floats for TW_TYPE_DIR3F, four for
    // TW_TYPE_QUAT4F.
    row.var = var;
    return tw_api::context().add_row(bar, std::move(row), definition);
}
