// The effect builtins (fx_create, fx_get_name, fx_get_parameter_names,
// fx_get_parameter, fx_get_parameters, fx_get_single_layer, fx_set_parameter,
// fx_set_parameters, fx_set_single_layer) and the layer-effect builtins
// (layer_set_fx, layer_get_fx, layer_clear_fx, layer_enable_fx,
// layer_fx_is_enabled). A layer argument is a name or an id in the room the
// layer builtins work on; a layer that is not found does nothing.
#pragma once

void FunctionEffect_RegisterBuiltins();
