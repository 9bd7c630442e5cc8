#pragma once
// The whole VST3 binary interface this framework speaks, in one include.

#include "framework/vst3/abi_base.h"        // types, results, ids, FUnknown, IPluginBase, IBStream
#include "framework/vst3/abi_controller.h"  // IEditController, ParameterInfo, IComponentHandler, IHostApplication
#include "framework/vst3/abi_factory.h"     // IPluginFactory 1-3 and their info records
#include "framework/vst3/abi_processor.h"   // IComponent, IAudioProcessor, buffers, parameter changes
#include "framework/vst3/abi_view.h"        // IPlugView, IPlugFrame, the Linux run loop
