#include "framework/params/param_set.h"

#include "framework/params/float_param.h"

namespace tarn::fw {

void ParamSet::add(Param& param, std::string group) {
    params_.push_back(&param);
    groups_.push_back(std::move(group));
    if (FloatParam* f = param.as_float(); f && f->has_smoother()) smoothed_.push_back(f);
}

std::vector<ParamSet::Entry> ParamSet::entries() const {
    std::vector<Entry> out;
    out.reserve(params_.size());
    for (std::size_t i = 0; i < params_.size(); ++i)
        out.push_back({params_[i]->id(), *params_[i], groups_[i]});
    return out;
}

Param* ParamSet::find_by_hash(uint32_t hash_id) const {
    for (Param* p : params_)
        if (p->hash_id() == hash_id) return p;
    return nullptr;
}

Param* ParamSet::find_by_id(std::string_view id) const {
    for (Param* p : params_)
        if (p->id() == id) return p;
    return nullptr;
}

void ParamSet::reset_smoothers(float sample_rate) {
    for (FloatParam* f : smoothed_) f->reset_smoother(sample_rate);
}

void ParamSet::request_smoother_jumps() {
    for (FloatParam* f : smoothed_) f->request_jump();
}

void ParamSet::follow_values() {
    for (FloatParam* f : smoothed_) f->follow_value();
}

} // namespace tarn::fw
