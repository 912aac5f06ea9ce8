// Plug-in interfaces written as one table of operations each. A table is a macro that takes
// two row macros and lists the operations in slot order:
//
//   OP(result, name, (parameters), (arguments), answer)
//       An operation the host calls. `arguments` names the parameters in order; `answer` is
//       what a plug-in that does nothing answers (false, 0 or null; void() without a result).
//   SLOT(name)
//       A place in the slot order that the host never calls. The plug-in decides what lives
//       there; the interface keeps the place with an empty operation so the later slots stay
//       where the plug-in expects them.
//
// The interface is the table expanded with the two macros below; the recording fakes of the
// tests expand the same table, so a new operation is one row.
//
// The engine's plug-in kinds and the GPU monitor keep their table in a file of its own beside
// the interface's header, `<interface>_ops.def`, one row per operation:
//
//   VYK_PLUGIN_OP(result, name, (parameters), (arguments), answer)
//       As OP above. The including file defines VYK_PLUGIN_OP before the #include (the
//       interface as VYK_PLUGIN_PURE_OP); the file undefines it at its end. Such a table has
//       no SLOT rows: the host calls every operation of those kinds.
#pragma once

#define VYK_PLUGIN_PURE_OP(result, name, params, args, answer) virtual result name params = 0;
#define VYK_PLUGIN_UNCALLED_SLOT(name) \
    virtual void name() {}
#define VYK_PLUGIN_INTERFACE_OPS(TABLE) TABLE(VYK_PLUGIN_PURE_OP, VYK_PLUGIN_UNCALLED_SLOT)
