/*
 * Turns a sound effect recipe into a mono buffer: each layer is rendered from its voice, its hits
 * are filtered, driven and placed in time, and the layers are summed. The effects then run over
 * the sum in list order, and the result is trimmed and faded. Random variation comes from seeded
 * generators, so how many values are drawn, and in which order, shapes the sound. Parameters are
 * read through Params, whose finish() must follow the last read.
 */
#include "tools/sound/recipe.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "tools/sound/params.h"
#include "tools/sound/reverb.h"
#include "tools/sound/voices.h"

namespace tools::sound {

using nlohmann::json;

// Filters run in list order; null means none. Each call builds new Biquads, so no filter state
// carries over from one buffer to the next.
void applyFilters(Buffer& buf, const json& filters, const std::string& where) {
    if (filters.is_null()) return;
    if (!filters.is_array()) throw ToolError(where + ": \"filters\" must be a list");
    int i = 0;
    for (const auto& f : filters) {
        Params p(f, where + ", filter " + std::to_string(i++));
        Biquad bq(parseFilterType(p.str("type", "lowpass")), p.numRequired("freq"), p.num("q", 0.7071), p.num("gain", 0));
        p.finish();
        bq.run(buf);
    }
}

void applyDrive(Buffer& buf, double driveDb) {
    if (driveDb <= 0) return;
    const double g = dbToGain(driveDb);
    // Keeps full scale in place: a sample of 1.0 becomes tanh(g) / tanh(g) = 1.0, while quieter
    // ones are raised.
    const double norm = 1.0 / std::tanh(g);
    for (auto& s : buf) s = static_cast<float>(std::tanh(s * g) * norm);
}

namespace {

Buffer renderLayer(const json& layer, const std::string& where, uint64_t seed) {
    // p.finish() is not called here because the remaining keys belong to the voice; the check is
    // made on vp after each hit.
    Params p(layer, where);
    const std::string voice = p.str("voice", "");
    if (voice.empty()) p.fail("\"voice\" is required");
    const double gain = dbToGain(p.num("gain", 0));
    const double at = p.num("at", 0);
    const double drive = p.num("drive", 0);
    const json& filters = p.raw("filters");
    const json& repeat = p.raw("repeat");

    int count = 1;
    double over = 0, curve = 1, pitchVar = 0, gainVar = 0, fall = 0, timeVar = 0;
    uint64_t repSeed = seed;
    if (!repeat.is_null()) {
        Params r(repeat, where + ", repeat");
        count = static_cast<int>(r.numRequired("count"));
        over = r.num("over", 0.5);
        curve = r.num("curve", 1.0);       // >1 bunches the hits at the start
        pitchVar = r.num("pitch", 0.0);    // random pitch spread, fraction
        gainVar = r.num("gain", 0.0);      // random level spread, dB
        fall = r.num("fall", 0.0);         // level drop from first to last hit, dB
        timeVar = r.num("jitter", 0.0);    // random timing spread, seconds
        repSeed = static_cast<uint64_t>(r.num("seed", static_cast<double>(seed)));
        r.finish();
        if (count < 1 || count > 500) r.fail("\"count\" must be 1 to 500");
    }
    Rng rng(repSeed);
    Buffer out;
    for (int i = 0; i < count; ++i) {
        const double frac = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        // With count 5, over 0.5 and curve 2 the hits fall 0, 0.031, 0.125, 0.281 and 0.5 s after
        // "at". The random value is drawn even when its spread is 0, so turning jitter on leaves
        // the pitch and level draws as they were.
        double t = at + over * std::pow(frac, curve) + timeVar * (rng.uniform() * 2 - 1);
        t = std::max(0.0, t);
        const double pitch = 1 + pitchVar * (rng.uniform() * 2 - 1);
        const double g = gain * dbToGain(-fall * frac + gainVar * (rng.uniform() * 2 - 1));
        // Each hit reads the same parameters; a fresh view keeps the unknown-key check.
        Params vp(layer, where);
        for (const char* k : {"voice", "gain", "at", "drive", "filters", "repeat"}) vp.skip(k);
        Buffer hit = renderVoice(voice, vp, rng, pitch);
        vp.finish();
        applyFilters(hit, filters, where);
        applyDrive(hit, drive);
        // The gain comes after the drive, so the level of a hit does not change how hard it
        // distorts.
        mixInto(out, hit, samples(t), static_cast<float>(g));
    }
    return out;
}

}  // namespace

Rendered renderEffect(const json& recipe, const std::string& where) {
    Params p(recipe, where);
    const auto seed = static_cast<uint64_t>(p.num("seed", 1));
    const json& layers = p.raw("layers");
    const json& effects = p.raw("effects");
    const double fadeOut = p.num("fadeOut", 0.01);
    const double maxLength = p.num("length", 0);
    p.skip("target");
    p.skip("about");
    p.finish();
    if (!layers.is_array() || layers.empty()) throw ToolError(where + ": \"layers\" must be a non-empty list");
    Buffer mix;
    int i = 0;
    for (const auto& layer : layers) {
        // Layers of one recipe get different seeds: with seed 2 they are 2000, 2001 and so on.
        Buffer b = renderLayer(layer, where + ", layer " + std::to_string(i), seed * 1000 + static_cast<uint64_t>(i));
        mixInto(mix, b, 0);
        ++i;
    }
    if (!effects.is_null()) {
        if (!effects.is_array()) throw ToolError(where + ": \"effects\" must be a list");
        int k = 0;
        for (const auto& e : effects) {
            Params ep(e, where + ", effect " + std::to_string(k++));
            const std::string type = ep.str("type", "");
            if (type == "reverb") {
                ReverbSettings rs;
                rs.size = ep.num("size", 0.6);
                rs.t60 = ep.num("t60", 0.8);
                rs.damping = ep.num("damping", 0.4);
                rs.predelay = ep.num("predelay", 0.008);
                const double wet = dbToGain(ep.num("wet", -14));
                ep.finish();
                Buffer l, r;
                reverb(mix, rs, rs.t60 * 1.1, l, r);
                // The wet buffers are longer than the mix by the tail, so the dry signal is padded
                // with silence before their mono average is added.
                mix.resize(l.size(), 0.f);
                for (size_t s = 0; s < mix.size(); ++s) mix[s] += static_cast<float>(wet * 0.5 * (l[s] + r[s]));
            } else if (type == "drive") {
                const double amount = ep.num("amount", 6);
                ep.finish();
                applyDrive(mix, amount);
            } else {
                Biquad bq(parseFilterType(type), ep.numRequired("freq"), ep.num("q", 0.7071), ep.num("gain", 0));
                ep.finish();
                bq.run(mix);
            }
        }
    }
    // Trim the silent tail (below -66 dB of the peak), keep a short fade.
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    size_t end = mix.size();
    while (end > 0 && std::fabs(mix[end - 1]) < peak * 0.0005f) --end;
    if (maxLength > 0) end = std::min(end, static_cast<size_t>(samples(maxLength)));
    mix.resize(std::max<size_t>(end, 1));
    // The fade takes at most a quarter of a very short sound: 100 of 400 samples.
    fadeEdges(mix, 0, std::min(static_cast<int>(mix.size()) / 4, samples(fadeOut)));
    Rendered r;
    r.left = std::move(mix);
    return r;
}

}  // namespace tools::sound
