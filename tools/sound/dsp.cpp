/*
 * Computes the coefficients of the second-order filters, and mixes and fades sample buffers in
 * place. The filter constructor turns a type, frequency, Q and gain into five normalised numbers,
 * which the sample loop in the header then applies using its own running state. The type usually
 * arrives as text and is mapped to the enum first, an unknown name being an error. Mixing and
 * fading hold no state, so they can be applied to buffers in any sequence.
 */
#include "tools/sound/dsp.h"

#include <algorithm>
#include <string>

#include "tools/common/files.h"

namespace tools::sound {

Biquad::Biquad(Type type, double freq, double q, double gainDb) {
    // The upper limit is 0.49 * 44100 = 21609 Hz, just under half the sample rate. This keeps `w`
    // strictly between 0 and pi, so `sw` and `alpha` stay above zero.
    freq = std::clamp(freq, 10.0, kRate * 0.49);
    q = std::max(q, 0.05);
    const double w = 2 * kPi * freq / kRate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2 * q);
    // A is the square root of the linear gain, hence 40 and not 20. The peak filter multiplies by
    // A above and divides by A below, giving A * A at the centre: +6 dB makes A about 1.41 and the
    // centre gain about 2.
    const double A = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case Type::LowPass:
            b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2;
            a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::HighPass:
            b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2;
            a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::BandPass:  // constant 0 dB peak gain
            b0 = alpha; b1 = 0; b2 = -alpha;
            a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::Peak:
            b0 = 1 + alpha * A; b1 = -2 * cw; b2 = 1 - alpha * A;
            a0 = 1 + alpha / A; a1 = -2 * cw; a2 = 1 - alpha / A;
            break;
        case Type::HighShelf: {
            const double s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) + (A - 1) * cw + s);
            b1 = -2 * A * ((A - 1) + (A + 1) * cw);
            b2 = A * ((A + 1) + (A - 1) * cw - s);
            a0 = (A + 1) - (A - 1) * cw + s;
            a1 = 2 * ((A - 1) - (A + 1) * cw);
            a2 = (A + 1) - (A - 1) * cw - s;
            break;
        }
        case Type::LowShelf: {
            const double s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) - (A - 1) * cw + s);
            b1 = 2 * A * ((A - 1) - (A + 1) * cw);
            b2 = A * ((A + 1) - (A - 1) * cw - s);
            a0 = (A + 1) + (A - 1) * cw + s;
            a1 = -2 * ((A - 1) + (A + 1) * cw);
            a2 = (A + 1) + (A - 1) * cw - s;
            break;
        }
    }
    // `process` has no a0 term, so the other five are divided by it here.
    setRaw(b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0);
}

Biquad::Type parseFilterType(const std::string& name) {
    if (name == "lowpass") return Biquad::Type::LowPass;
    if (name == "highpass") return Biquad::Type::HighPass;
    if (name == "bandpass") return Biquad::Type::BandPass;
    if (name == "peak") return Biquad::Type::Peak;
    if (name == "highshelf") return Biquad::Type::HighShelf;
    if (name == "lowshelf") return Biquad::Type::LowShelf;
    throw ToolError("unknown filter type \"" + name + "\"");
}

// A negative offset is moved to 0, which shifts the whole source rather than cutting its start.
// With `at` 100 and 50 source samples, a shorter `dst` grows to 150, the gap filled with silence;
// a longer one keeps its length.
void mixInto(Buffer& dst, const Buffer& src, int at, float gain) {
    if (at < 0) at = 0;
    const size_t need = static_cast<size_t>(at) + src.size();
    if (dst.size() < need) dst.resize(need, 0.f);
    for (size_t i = 0; i < src.size(); ++i) dst[static_cast<size_t>(at) + i] += src[i] * gain;
}

// A zero length skips its loop, so there is no division by zero. A fade longer than the buffer
// stops at the buffer's end and does not reach full gain; overlapping fades multiply.
void fadeEdges(Buffer& buf, int in, int out) {
    const int n = static_cast<int>(buf.size());
    for (int i = 0; i < in && i < n; ++i)
        buf[static_cast<size_t>(i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
    // Counts back from the last sample, which becomes exactly 0. With `out` 4 the gains from the
    // end are 0, 0.15, 0.5 and 0.85.
    for (int i = 0; i < out && i < n; ++i)
        buf[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

}  // namespace tools::sound
