/*
 * Turns a JSON score into one loop of stereo sound. Note text is parsed into timed notes, each
 * note or drum stroke is rendered into its own buffer, and a placing step mixes it into the
 * track's left, right and reverb-send buffers. Track filters and gains follow, then the mixed send
 * goes through the reverb, and dry and wet sound are folded into one loop length and high-passed.
 * One seeded generator serves the whole score, so the order in which tracks, notes and strokes
 * draw from it is part of the result.
 */
#include "tools/sound/music.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/sound/params.h"
#include "tools/sound/reverb.h"
#include "tools/sound/voices.h"

namespace tools::sound {

using nlohmann::json;

namespace {

// Semitones above the tonic in a major scale. Entry 0 is a filler, since degree 0 is a rest and
// returns before the lookup.
constexpr int kDegreeSemitones[8] = {0, 0, 2, 4, 5, 7, 9, 11};  // index by degree 1..7
constexpr int kPenta[5] = {0, 2, 4, 7, 9};

double midiFreq(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// "1", "5'", "6,,", with an optional "/beats"; returns the MIDI note or -1.
int parsePitch(const std::string& tok, size_t& i, int tonic, const std::string& where) {
    // `i` is the caller's reading position. It moves past the digit and the octave marks, ready
    // for the length to be read next.
    if (i >= tok.size() || tok[i] < '0' || tok[i] > '7') throw ToolError(where + ": \"" + tok + "\" is not a note");
    const int degree = tok[i++] - '0';
    int octave = 0;
    while (i < tok.size() && (tok[i] == '\'' || tok[i] == ',')) octave += tok[i++] == '\'' ? 1 : -1;
    if (degree == 0) return -1;
    // With tonic 62, "6," gives 62 + 9 - 12 = 59.
    return tonic + kDegreeSemitones[degree] + 12 * octave;
}

double parseBeats(const std::string& tok, size_t& i, double unit, const std::string& where) {
    if (i >= tok.size() || tok[i] != '/') return unit;
    ++i;
    size_t used = 0;
    double v = 0;
    try {
        // `stod` stops at the first character that is not part of the number and reports how many
        // it used. In "1/0.5*" it uses three, which leaves `i` on the star for the mark loop.
        v = std::stod(tok.substr(i), &used);
    } catch (...) {
        throw ToolError(where + ": \"" + tok + "\" has no length after /");
    }
    i += used;
    // A length above zero keeps time moving forward from note to note.
    if (v <= 0) throw ToolError(where + ": \"" + tok + "\" has a length of zero or less");
    return v;
}

// Pentatonic step arithmetic: the note `steps` scale steps above `midi`.
int pentaStep(int midi, int tonic, int steps) {
    // A note between two scale steps counts as the lower one: with tonic 62, note 67 lies 5 above,
    // is taken as step 4, and one step up gives 69.
    const int rel = midi - tonic;
    const int oct = static_cast<int>(std::floor(rel / 12.0));
    const int within = rel - 12 * oct;
    int idx = 0;
    for (int k = 0; k < 5; ++k)
        if (kPenta[k] <= within) idx = k;
    const int total = idx + steps;
    // `floor` rather than integer division keeps downward steps right. From the tonic 62, one step
    // down makes `total` -1, so `o` is -1 and the index 4, giving 62 - 12 + 9 = 59.
    const int o = static_cast<int>(std::floor(total / 5.0));
    return tonic + 12 * (oct + o) + kPenta[total - 5 * o];
}

void pan(const Buffer& mono, double p, float gain, int at, Buffer& l, Buffer& r) {
    // Maps -1..1 to a quarter circle, so the summed power of both sides is the same at any
    // position. The factor sqrt(2) below makes the centre exactly 1 on each side; a hard-panned
    // sound gets 1.41 on its side.
    const double a = (std::clamp(p, -1.0, 1.0) + 1) * kPi / 4;
    mixInto(l, mono, at, static_cast<float>(gain * std::cos(a) * std::sqrt(2.0)));
    mixInto(r, mono, at, static_cast<float>(gain * std::sin(a) * std::sqrt(2.0)));
}

// Shared by the tracks of one score. An extra draw from `rng` anywhere changes the random values
// of everything rendered after it.
struct Ctx {
    double secondsPerBeat;
    double beatsPerBar;
    int tonic;
    Rng rng;
};

// The zither: a waveguide string per note with the player's ornaments.
Buffer zhengNote(const Note& n, double velocity, Params& p, Ctx& c) {
    const double f = midiFreq(n.midi);
    // Higher strings die away sooner: 220 Hz rings 3.4 s and 880 Hz about 1.8 s. "sustain"
    // multiplies after the clamp, so it can take the result outside 0.7 to 6 s.
    const double t60 = std::clamp(3.4 * std::pow(220.0 / f, 0.45), 0.7, 6.0) * p.num("sustain", 1.0);
    const double ring = p.num("ring", 1.2);
    const double dur = n.beats * c.secondsPerBeat;
    // The buffer outlasts the written note by the ring time, so successive notes overlap like open
    // strings.
    const int length = samples(dur + ring);
    PluckedString s(f, t60, p.num("brightness", 0.8));
    const double pick = p.num("pick", 0.13), hard = p.num("hardness", 0.85);
    s.pluck(0, velocity, pick, hard, c.rng);
    if (n.tremolo) {
        const double rate = p.num("tremoloRate", 13.0);
        const int step = samples(1.0 / rate);
        int k = 1;
        // At 13 strokes a second the step is 3392 samples. `k` starts at 1 because the first pluck
        // is already made; odd strokes are softer and picked elsewhere, like a back stroke.
        // Stopping half a step early avoids a pluck right at the note's end.
        for (int at = step; at < samples(dur) - step / 2; at += step, ++k)
            s.pluck(at, velocity * (k % 2 ? 0.45 : 0.55) * c.rng.range(0.88, 1.05), pick * (k % 2 ? 1.3 : 1.0), hard * 0.4, c.rng);
    }
    const int slideLen = samples(0.09);
    const int vibStart = samples(dur * 0.3);
    Buffer out = s.render(length, [&](int i) {
        double m = 1.0;
        if (n.slide && i < slideLen) {
            const double x = static_cast<double>(i) / slideLen;
            // The pitch starts two semitones low and eases up over 90 ms; halfway it is half a
            // semitone below.
            m *= semitones(-2.0 * (1 - x) * (1 - x));
        }
        if (n.vibrato && i > vibStart) {
            const double t = static_cast<double>(i - vibStart) / kRate;
            // The depth grows from zero to a quarter semitone over 0.25 s, so the vibrato,
            // starting 30 % into the note, sets in without a jump.
            m *= semitones(0.25 * std::min(1.0, t / 0.25) * std::sin(2 * kPi * 5.5 * t));
        }
        return m;
    });
    // The player damps the string after the ring time.
    const int fade = std::min(samples(0.15), static_cast<int>(out.size()));
    fadeEdges(out, 0, fade);
    return out;
}

// The bamboo flute: harmonics with the buzz of its membrane, breath noise,
// a small pitch scoop at the onset and delayed vibrato.
Buffer diziNote(const Note& n, double velocity, Params& p, Ctx& c) {
    static constexpr double kHarm[] = {1.0, 0.45, 0.22, 0.12, 0.075, 0.05, 0.032, 0.02, 0.012};
    const double f = midiFreq(n.midi);
    const double dur = n.beats * c.secondsPerBeat;
    const double attack = p.num("attack", 0.045), release = p.num("release", 0.09);
    const double breath = p.num("breath", 0.05);
    // The mark on the note just selects the default; a "vibratoCents" in the voice applies to
    // marked and unmarked notes alike.
    const double vibCents = p.num("vibratoCents", n.vibrato ? 28.0 : 16.0);
    const int length = samples(dur + release);
    Buffer out(static_cast<size_t>(length), 0.f);
    Biquad breathBand(Biquad::Type::BandPass, std::min(f * 2.0, 9000.0), 1.5);
    Biquad air(Biquad::Type::HighPass, 3500, 0.7);
    std::vector<double> phase(std::size(kHarm), 0.0);
    // Phases are counted in cycles from 0 to 1. Random starts keep the harmonics from lining up
    // the same way in each note.
    for (auto& ph : phase) ph = c.rng.uniform();
    const double grace = n.slide ? 0.06 : 0.0;  // quick upper grace note
    const int graceMidi = pentaStep(n.midi, c.tonic, 1);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = t < attack ? std::sin(kPi / 2 * t / attack) : 1.0;
        // Falls in a straight line to zero over the release, where the buffer ends, so no extra
        // edge fade is needed.
        if (t > dur) env *= std::max(0.0, 1.0 - (t - dur) / release);
        env *= 1.0 - 0.12 * std::min(1.0, t / std::max(dur, 0.01));  // breath eases off
        double fr = f;
        if (t < grace) fr = midiFreq(graceMidi);
        // Starts 0.3 semitone flat and closes in quickly; after 90 ms only about 0.015 semitone is
        // left.
        fr *= semitones(-0.3 * std::exp(-t / 0.03));
        // The vibrato's ramp is zero at 0.28 s, so it joins smoothly even though its sine has been
        // running since the note began.
        if (t > 0.28) fr *= semitones(vibCents / 100.0 * std::min(1.0, (t - 0.28) / 0.3) * std::sin(2 * kPi * 5.2 * t));
        double s = 0;
        // Brighter as the breath pushes: upper harmonics follow the envelope.
        for (size_t h = 0; h < std::size(kHarm); ++h) {
            const double fh = fr * static_cast<double>(h + 1);
            // Frequencies rise with `h`, so leaving the loop here drops just the harmonics above
            // 16 kHz, well before they could fold back at half the sample rate.
            if (fh > 16000) break;
            s += kHarm[h] * (h == 0 ? 1.0 : env) * std::sin(2 * kPi * phase[h]);
            // Adding up the phase, instead of computing it from `t`, keeps the wave continuous
            // while the pitch moves. A step stays below 0.37 cycle, so a single subtraction is
            // enough to wrap it.
            phase[h] += fh / kRate;
            if (phase[h] > 1) phase[h] -= 1;
        }
        const float w = c.rng.white();
        s += breath * 4.0 * breathBand.process(w) + breath * 0.4 * air.process(w);
        out[static_cast<size_t>(i)] = static_cast<float>(velocity * env * s * 0.5);
    }
    return out;
}

struct Track {
    std::vector<Note> notes;
    std::string instrument;
};

}  // namespace

// Reads notes separated by spaces, with "|" closing a bar. Rests are returned too, with `midi` -1,
// because they take up time and count towards the bar.
std::vector<Note> parseNotation(const std::string& text, int tonic, double unit, double beatsPerBar,
                                const std::string& where) {
    std::vector<Note> notes;
    double beat = 0, barStart = 0;
    int bar = 1;
    for (const auto& tok : splitWords(text)) {
        if (tok == "|") {
            // The tolerance absorbs rounding from lengths such as 0.333333333. A bar line closes
            // what came before it, so one at the very start, or two in a row, fails as a bar of 0
            // beats.
            if (std::fabs(beat - barStart - beatsPerBar) > 1e-6)
                throw ToolError(where + ": bar " + std::to_string(bar) + " has " + std::to_string(beat - barStart) +
                                " beats, not " + std::to_string(beatsPerBar));
            barStart = beat;
            ++bar;
            continue;
        }
        Note n;
        size_t i = 0;
        // The parts have a fixed order: slide, pitch, length, marks. "~5'/2^>" is a slid fifth
        // degree one octave up, two beats long, with vibrato and accent.
        if (tok[i] == '~') { n.slide = true; ++i; }
        n.midi = parsePitch(tok, i, tonic, where);
        n.beats = parseBeats(tok, i, unit, where);
        for (; i < tok.size(); ++i) {
            if (tok[i] == '*') n.tremolo = true;
            else if (tok[i] == '^') n.vibrato = true;
            else if (tok[i] == '>') n.accent = true;
            else throw ToolError(where + ": \"" + tok + "\" has an unknown mark '" + tok[i] + "'");
        }
        n.beat = beat;
        beat += n.beats;
        notes.push_back(n);
    }
    // The last bar may lack its closing "|" but must still be full. After a final "|" nothing is
    // left over and the check passes.
    if (beat > barStart + 1e-6 && std::fabs(beat - barStart - beatsPerBar) > 1e-6)
        throw ToolError(where + ": bar " + std::to_string(bar) + " has " + std::to_string(beat - barStart) +
                        " beats, not " + std::to_string(beatsPerBar));
    return notes;
}

Rendered renderMusic(const json& score, const std::string& where) {
    Params sp(score, where);
    sp.skip("music");
    sp.skip("about");
    sp.skip("target");
    const double tempo = sp.num("tempo", 96);
    const double beatsPerBar = sp.num("beatsPerBar", 4);
    const int bars = static_cast<int>(sp.numRequired("bars"));
    const int tonic = static_cast<int>(sp.num("tonic", 62));
    const auto seed = static_cast<uint64_t>(sp.num("seed", 1));
    const double humanize = sp.num("humanize", 0.004);
    const json& tracks = sp.raw("tracks");
    const json& reverbJ = sp.raw("reverb");
    sp.finish();
    if (!tracks.is_array() || tracks.empty()) throw ToolError(where + ": \"tracks\" must be a non-empty list");

    Ctx c{60.0 / tempo, beatsPerBar, tonic, Rng(seed)};
    const double loopBeats = bars * beatsPerBar;
    // This length rules the whole result: 8 bars of 4 beats at tempo 96 take 32 * 0.625 = 20 s, or
    // 882000 samples.
    const int loop = samples(loopBeats * c.secondsPerBeat);
    Buffer dryL, dryR, send;  // send: mono bus into the reverb

    int ti = 0;
    for (const auto& tj : tracks) {
        const std::string tw = where + ", track " + std::to_string(ti++);
        Params tp(tj, tw);
        const std::string inst = tp.str("instrument", "");
        const double gain = dbToGain(tp.num("gain", 0));
        const double panPos = tp.num("pan", 0);
        const double sendGain = dbToGain(tp.num("send", -12));
        const double unit = tp.num("unit", 1);
        const json& filters = tp.raw("filters");
        Buffer tl, tr, ts;
        auto place = [&](const Buffer& b, double beat, double vel) {
            // Shifts each start by up to 4 ms either way at the default setting. The clamp below
            // keeps a note on beat 0 from starting before the buffer.
            const double t = beat * c.secondsPerBeat + humanize * (c.rng.uniform() * 2 - 1);
            const int at = std::max(0, samples(t));
            Buffer v = b;
            for (auto& s : v) s *= static_cast<float>(vel);
            // The send takes the sound before panning, so the reverb input does not depend on a
            // track's position.
            mixInto(ts, v, at);
            pan(v, panPos, 1.f, at, tl, tr);
        };
        if (inst == "zheng" || inst == "dizi") {
            std::vector<Note> notes;
            const json& arp = tp.raw("arp");
            if (!arp.is_null()) {
                Params ap(arp, tw + ", arp");
                // The default length handed over is a whole bar, so a root without "/beats" fills
                // one bar.
                const auto roots = parseNotation(ap.str("roots", ""), tonic, beatsPerBar, beatsPerBar, tw + ", arp roots");
                std::vector<int> pattern;
                for (const auto& w : splitWords(ap.str("pattern", "0"))) pattern.push_back(std::stoi(w));
                const double step = ap.num("unit", 0.5);
                const double accentEvery = ap.num("accentEvery", 0);
                ap.finish();
                for (const auto& r : roots) {
                    int k = 0;
                    // `k` restarts with each root, so the pattern begins anew there. The small
                    // margin stops rounding from adding a step: 4 beats in steps of 0.5 give
                    // exactly 8 notes.
                    for (double b = 0; b < r.beats - 1e-9; b += step, ++k) {
                        Note n;
                        n.beat = r.beat + b;
                        n.beats = step;
                        // The pattern repeats: with "0 2 1 3", step 5 uses entry 1 and plays two
                        // scale steps above the root. A resting root yields rests.
                        n.midi = r.midi < 0 ? -1 : pentaStep(r.midi, tonic, pattern[static_cast<size_t>(k) % pattern.size()]);
                        n.accent = accentEvery > 0 && std::fmod(b, accentEvery) < 1e-9;
                        notes.push_back(n);
                    }
                }
            } else {
                notes = parseNotation(tp.str("notes", ""), tonic, unit, beatsPerBar, tw);
            }
            double end = 0;
            for (const auto& n : notes) end = std::max(end, n.beat + n.beats);
            // Written notes may end early, leaving silence, but not late. Ringing tails are not
            // counted here; they are folded back at the end.
            if (end > loopBeats + 1e-6) throw ToolError(tw + ": the notes run past the end of the piece");
            static const json kNoVoice = json::object();
            Params ip(tj.contains("voice") ? tj.at("voice") : kNoVoice, tw + ", voice");
            for (const auto& n : notes) {
                // Rests are skipped before any random draw, so they do not use up numbers.
                if (n.midi < 0) continue;
                const double vel = (n.accent ? 1.0 : 0.78) * c.rng.range(0.9, 1.0);
                Buffer b = inst == "zheng" ? zhengNote(n, vel, ip, c) : diziNote(n, vel, ip, c);
                // The velocity is already in the rendered buffer, hence 1.0; passing it again
                // would apply it twice.
                place(b, n.beat, 1.0);
            }
            ip.finish();
            tp.skip("voice");
            tp.skip("notes");
        } else if (inst == "percussion") {
            const json& strokesJ = tp.raw("strokes");
            const json& patternsJ = tp.raw("patterns");
            const std::string hits = tp.str("hits", "");
            if (!strokesJ.is_object()) tp.fail("\"strokes\" must map characters to voices");
            std::map<char, json> strokes;
            for (auto it = strokesJ.begin(); it != strokesJ.end(); ++it) {
                if (it.key().size() != 1) tp.fail("stroke names must be one character: \"" + it.key() + "\"");
                strokes[it.key()[0]] = it.value();
            }
            // A bar of 4 beats with unit 0.25 has 16 steps, and each pattern must be exactly that
            // many characters long.
            const int steps = static_cast<int>(std::lround(beatsPerBar / unit));
            int bar = 0;
            for (const auto& word : splitWords(hits)) {
                // Bar lines are decoration here, as each other word is one bar. A word is first
                // looked up in "patterns" and otherwise taken as the pattern itself.
                if (word == "|") continue;
                std::string pat = word;
                if (patternsJ.is_object() && patternsJ.contains(word)) pat = patternsJ[word].get<std::string>();
                if (static_cast<int>(pat.size()) != steps)
                    throw ToolError(tw + ": bar " + std::to_string(bar + 1) + " (\"" + word + "\") needs " +
                                    std::to_string(steps) + " steps");
                for (int k = 0; k < steps; ++k) {
                    const char ch = pat[static_cast<size_t>(k)];
                    if (ch == '.') continue;
                    auto st = strokes.find(ch);
                    if (st == strokes.end()) throw ToolError(tw + ": no stroke '" + std::string(1, ch) + "'");
                    const std::string sw = tw + ", stroke " + std::string(1, ch);
                    Params vp(st->second, sw);
                    const std::string voice = vp.str("voice", "");
                    const double g = dbToGain(vp.num("gain", 0));
                    const json& f = vp.raw("filters");
                    Buffer b = renderVoice(voice, vp, c.rng, c.rng.range(0.995, 1.005));
                    // Called after `renderVoice`, which is handed the same parameters to read.
                    vp.finish();
                    applyFilters(b, f, sw);
                    // With 16 steps of 0.25 beat, step 4 of the third bar falls on beat (2 * 16 +
                    // 4) * 0.25 = 9.
                    place(b, (bar * steps + k) * unit, g * c.rng.range(0.9, 1.0));
                }
                ++bar;
            }
            // Unlike melodic tracks, percussion must fill the piece exactly; silent bars have to
            // be written as dots.
            if (bar != bars) throw ToolError(tw + ": " + std::to_string(bar) + " bars of hits, the piece has " + std::to_string(bars));
        } else {
            tp.fail("unknown instrument \"" + inst + "\"");
        }
        tp.finish();
        // The send is filtered like the dry pair, so the reverb is fed the same tone colour.
        applyFilters(tl, filters, tw);
        applyFilters(tr, filters, tw);
        applyFilters(ts, filters, tw);
        mixInto(dryL, tl, 0, static_cast<float>(gain));
        mixInto(dryR, tr, 0, static_cast<float>(gain));
        // The send level adds to the track gain: -6 dB and -12 dB reach the reverb at -18 dB.
        mixInto(send, ts, 0, static_cast<float>(gain * sendGain));
    }

    ReverbSettings rs;
    // Without a "reverb" entry the reverb still runs, on the default settings and at full wet
    // level; a track's "send" controls how much reaches it.
    double wet = 1;
    if (!reverbJ.is_null()) {
        Params rp(reverbJ, where + ", reverb");
        rs.size = rp.num("size", 1.0);
        rs.t60 = rp.num("t60", 1.8);
        rs.damping = rp.num("damping", 0.4);
        rs.predelay = rp.num("predelay", 0.015);
        wet = dbToGain(rp.num("wet", 0));
        rp.finish();
    }
    Buffer wl, wr;
    reverb(send, rs, rs.t60 * 1.2, wl, wr);

    // Fold everything past the loop end back onto the start: the file is one
    // period of the piece played forever.
    Rendered out;
    out.left.assign(static_cast<size_t>(loop), 0.f);
    out.right.assign(static_cast<size_t>(loop), 0.f);
    auto fold = [&](const Buffer& src, Buffer& dst, double g) {
        // With a loop of 882000 samples, sample 882100 is added onto sample 100. The modulo also
        // handles tails longer than one loop, which wrap several times.
        for (size_t i = 0; i < src.size(); ++i) dst[i % static_cast<size_t>(loop)] += static_cast<float>(src[i] * g);
    };
    fold(dryL, out.left, 1);
    fold(dryR, out.right, 1);
    fold(wl, out.left, wet);
    fold(wr, out.right, wet);
    // A high-pass below the music's lowest notes: no rumble, no DC.
    Biquad hl(Biquad::Type::HighPass, 30, 0.7), hr(Biquad::Type::HighPass, 30, 0.7);
    // Run twice over the loop so the filter state wraps around too.
    for (int pass = 0; pass < 2; ++pass) {
        // Both passes read the same unfiltered loop while the filters keep their state. The first
        // pass just settles them and its output is dropped, so the second starts as if the loop
        // had already been playing.
        Buffer l = out.left, r = out.right;
        for (size_t i = 0; i < l.size(); ++i) { l[i] = hl.process(l[i]); r[i] = hr.process(r[i]); }
        if (pass == 1) { out.left = std::move(l); out.right = std::move(r); }
    }
    return out;
}

}  // namespace tools::sound
