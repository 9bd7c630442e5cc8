#pragma once
// The plug-in instances this library made and has not yet destroyed, so that
// a UI handed an instance-access pointer can tell one of ours, alive, from
// anything else a host might pass.
//
// Every call: [main-thread] (LV2's instantiation class, on any thread the
// host uses for it); serialised inside.

namespace tarn::fw::lv2 {

class Lv2Instance;

void add_live_instance(Lv2Instance* instance);
void remove_live_instance(Lv2Instance* instance);
// The instance at handle when it is one of ours and alive; else null.
Lv2Instance* live_instance(const void* handle);

}  // namespace tarn::fw::lv2
