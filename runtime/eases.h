#pragma once
// Easing curves from progress x (0..1) to eased progress, in single precision.
// Each family is defined by its In curve; Out(x) = 1 - In(1 - x) and
// InOut(x) = 0.5 In(2x) below 0.5, else 1 - 0.5 In(2(1 - x)). Bounce is defined
// by its Out curve. Names: Squa = x^2, Cubic = x^3, Quad = x^4.

using Ease = float (*)(float);

class Eases {
public:
    static float Linear(float x);
    static float SquaIn(float x);
    static float SquaOut(float x);
    static float SquaInOut(float x);
    static float CubicIn(float x);
    static float CubicOut(float x);
    static float CubicInOut(float x);
    static float QuadIn(float x);
    static float QuadOut(float x);
    static float QuadInOut(float x);
    static float BackIn(float x);
    static float BackOut(float x);
    static float BackInOut(float x);
    static float ElasticIn(float x);
    static float ElasticOut(float x);
    static float ElasticInOut(float x);
    static float BounceIn(float x);
    static float BounceOut(float x);
    static float BounceInOut(float x);
    static float CircIn(float x);
    static float CircOut(float x);
    static float CircInOut(float x);
    static float ExpoIn(float x);
    static float ExpoOut(float x);
    static float ExpoInOut(float x);
    static float SineIn(float x);
    static float SineOut(float x);
    static float SineInOut(float x);

    // The curve of that name ("SineInOut"), or null.
    static Ease byName(const char* name);
};
