// What an LV2 host reads from the installed bundle before it loads any code:
// both plug-ins, their identity, and every port agreeing with TarnParams.

#include <gtest/gtest.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/units/units.h>

#include <string>

#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "lv2/lv2_host.h"
#include "plugin/tarn_params.h"

namespace tarn {
namespace {

using lv2_test::World;

// A lilv node that frees itself.
struct Node {
    LilvNode* n;
    explicit Node(LilvNode* node) : n(node) {}
    ~Node() { lilv_node_free(n); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

class Lv2Metadata : public ::testing::Test {
protected:
    LilvNode* uri(const char* u) { return lilv_new_uri(world.get(), u); }
    // The single value of a plug-in's property, as text; empty when absent.
    std::string value_of(const LilvPlugin* p, const char* property) {
        Node pred(uri(property));
        LilvNodes* values = lilv_plugin_get_value(p, pred.n);
        std::string out;
        if (values != nullptr && lilv_nodes_size(values) == 1)
            out = lilv_node_as_string(lilv_nodes_get_first(values));
        lilv_nodes_free(values);
        return out;
    }
    bool port_has(const LilvPlugin* p, const LilvPort* port, const char* property) {
        Node prop(uri(property));
        return lilv_port_has_property(p, port, prop.n);
    }
    std::string port_unit(const LilvPlugin* p, const LilvPort* port) {
        Node pred(uri(LV2_UNITS__unit));
        LilvNodes* units = lilv_port_get_value(p, port, pred.n);
        std::string out = units != nullptr && lilv_nodes_size(units) == 1
                              ? lilv_node_as_uri(lilv_nodes_get_first(units))
                              : "";
        lilv_nodes_free(units);
        return out;
    }

    World world;
};

TEST_F(Lv2Metadata, BothPluginsWithTheirIdentity) {
    struct Row {
        const char* uri;
        const char* name;
        uint32_t ports;
        uint32_t channels;
    };
    for (const Row& r : {Row{lv2_test::stereo_uri, "Tarn", 24, 2},
                         Row{lv2_test::mono_uri, "Tarn Mono", 22, 1}}) {
        SCOPED_TRACE(r.uri);
        const LilvPlugin* p = world.plugin(r.uri);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(lilv_plugin_verify(p));
        Node name(lilv_plugin_get_name(p));
        EXPECT_STREQ(lilv_node_as_string(name.n), r.name);
        EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(p))),
                     LV2_CORE__LimiterPlugin);
        Node author(lilv_plugin_get_author_name(p));
        ASSERT_NE(author.n, nullptr);
        EXPECT_STREQ(lilv_node_as_string(author.n), "Orvo Labs");
        EXPECT_EQ(value_of(p, LV2_CORE__minorVersion), "1");
        EXPECT_EQ(value_of(p, LV2_CORE__microVersion), "2");
        EXPECT_EQ(value_of(p, "http://www.w3.org/2000/01/rdf-schema#comment"),
                  "Zero latency limiter");

        LilvNodes* required = lilv_plugin_get_required_features(p);
        EXPECT_EQ(lilv_nodes_size(required), 0u) << "nothing a host must offer";
        lilv_nodes_free(required);
        Node rt(uri(LV2_CORE__hardRTCapable));
        LilvNodes* optional = lilv_plugin_get_optional_features(p);
        EXPECT_TRUE(lilv_nodes_contains(optional, rt.n));
        lilv_nodes_free(optional);
        Node state(uri(LV2_STATE__interface));
        EXPECT_TRUE(lilv_plugin_has_extension_data(p, state.n));
        EXPECT_FALSE(lilv_plugin_has_latency(p));

        ASSERT_EQ(lilv_plugin_get_num_ports(p), r.ports);
        Node audio(uri(LV2_CORE__AudioPort)), in(uri(LV2_CORE__InputPort)),
            out(uri(LV2_CORE__OutputPort));
        EXPECT_EQ(lilv_plugin_get_num_ports_of_class(p, audio.n, in.n, nullptr), r.channels);
        EXPECT_EQ(lilv_plugin_get_num_ports_of_class(p, audio.n, out.n, nullptr), r.channels);
        const std::string symbols = r.channels == 2 ? "in_l in_r out_l out_r" : "in out";
        std::string seen;
        for (uint32_t i = 20; i < r.ports; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(p, i);
            seen += std::string(seen.empty() ? "" : " ") +
                    lilv_node_as_string(lilv_port_get_symbol(p, port));
        }
        EXPECT_EQ(seen, symbols);
    }
    EXPECT_EQ(world.plugin("urn:orvolabs:tarn:surround"), nullptr);
}

TEST_F(Lv2Metadata, ControlPortsAgreeWithTheParameters) {
    // Units as a host shows them; the cutoffs' unit is not in their suffix.
    const std::pair<const char*, const char*> units[] = {
        {"drive", LV2_UNITS__db},    {"threshold", LV2_UNITS__db}, {"buffer", LV2_UNITS__db},
        {"asymmetry", LV2_UNITS__pc}, {"output", LV2_UNITS__db},   {"attack", LV2_UNITS__ms},
        {"release", LV2_UNITS__ms},  {"hold", LV2_UNITS__ms},      {"periods", ""},
        {"cutoff1", LV2_UNITS__hz},  {"cutoff2", LV2_UNITS__hz},   {"step", LV2_UNITS__db}};
    const auto params = TarnParams::create();
    for (const char* plugin_uri : {lv2_test::stereo_uri, lv2_test::mono_uri}) {
        const LilvPlugin* p = world.plugin(plugin_uri);
        ASSERT_NE(p, nullptr);
        const uint32_t n = lilv_plugin_get_num_ports(p);
        std::vector<float> min(n), max(n), def(n);
        lilv_plugin_get_port_ranges_float(p, min.data(), max.data(), def.data());
        Node control(uri(LV2_CORE__ControlPort)), in(uri(LV2_CORE__InputPort));
        Node enabled(uri(LV2_CORE__enabled));
        ASSERT_EQ(params->count(), 20u);
        for (uint32_t i = 0; i < params->count(); ++i) {
            const fw::Param& param = *params->all()[i];
            SCOPED_TRACE(std::string(plugin_uri) + " " + std::string(param.id()));
            const LilvPort* port = lilv_plugin_get_port_by_index(p, i);
            ASSERT_TRUE(lilv_port_is_a(p, port, control.n));
            ASSERT_TRUE(lilv_port_is_a(p, port, in.n));
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(p, port));
            Node name(lilv_port_get_name(p, port));
            const bool bypass = param.is_bypass();
            EXPECT_EQ(bypass, param.id() == "bypass");
            EXPECT_EQ(symbol, bypass ? "enabled" : param.id());
            EXPECT_EQ(lilv_node_as_string(name.n), bypass ? "Enabled" : param.name());
            EXPECT_EQ(port_has(p, port, LV2_CORE__toggled), param.kind() == fw::ParamKind::toggle);
            EXPECT_EQ(port_has(p, port, LV2_CORE__integer), param.kind() == fw::ParamKind::choice);
            EXPECT_EQ(port_has(p, port, LV2_CORE__enumeration),
                      param.kind() == fw::ParamKind::choice);

            LilvScalePoints* points = lilv_port_get_scale_points(p, port);
            switch (param.kind()) {
            case fw::ParamKind::continuous: {
                const fw::FloatParam& f = *param.as_float();
                EXPECT_EQ(min[i], f.range().min);
                EXPECT_EQ(max[i], f.range().max);
                EXPECT_EQ(def[i], f.default_value());
                std::string expected_unit = "?";
                for (const auto& [id, u] : units)
                    if (param.id() == id) expected_unit = u;
                EXPECT_EQ(port_unit(p, port), expected_unit);
                EXPECT_EQ(points, nullptr);
                break;
            }
            case fw::ParamKind::toggle:
                EXPECT_EQ(min[i], 0.0f);
                EXPECT_EQ(max[i], 1.0f);
                // The enabled port's sense is the bypass's, inverted.
                EXPECT_EQ(def[i], (param.default_normalized() > 0.5f) != bypass ? 1.0f : 0.0f);
                EXPECT_EQ(points, nullptr);
                break;
            case fw::ParamKind::choice: {
                const auto variants = param.as_choice()->variants();
                EXPECT_EQ(min[i], 0.0f);
                EXPECT_EQ(max[i], static_cast<float>(variants.size() - 1));
                EXPECT_EQ(def[i], param.default_plain());
                ASSERT_NE(points, nullptr);
                ASSERT_EQ(lilv_scale_points_size(points), variants.size());
                std::vector<std::string> labels(variants.size());
                LILV_FOREACH (scale_points, it, points) {
                    const LilvScalePoint* sp = lilv_scale_points_get(points, it);
                    const float v = lilv_node_as_float(lilv_scale_point_get_value(sp));
                    const auto at = static_cast<std::size_t>(v);
                    ASSERT_EQ(static_cast<float>(at), v);
                    ASSERT_LT(at, labels.size());
                    labels[at] = lilv_node_as_string(lilv_scale_point_get_label(sp));
                }
                for (std::size_t k = 0; k < variants.size(); ++k) EXPECT_EQ(labels[k], variants[k]);
                break;
            }
            }
            lilv_scale_points_free(points);
        }
        // Hosts find the port their own bypass button drives by its designation.
        const LilvPort* by_designation = lilv_plugin_get_port_by_designation(p, in.n, enabled.n);
        ASSERT_NE(by_designation, nullptr);
        EXPECT_EQ(lilv_port_get_index(p, by_designation), 19u);
        EXPECT_EQ(params->all()[19]->id(), "bypass");
    }
}

}  // namespace
}  // namespace tarn
