// Math: the small value types shared by every engine module and the game.
//
// y is up. Rotations are unit quaternions (x, y, z, w). Colours are four floats from 0 to 1.
// Plain structs with inline operations; nothing here allocates.
#pragma once

#include <cmath>

namespace quenzo::engine {

constexpr float kPi = 3.14159265358979323846f;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Exact comparison of floats, so values that differ only by rounding are unequal.
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;

    // Component-wise product, as scales combine.
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: cross of x and y is z, while cross of y and x is -z.
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // t is not clamped: 0 gives a, 1 gives b up to rounding, and 1.5 goes past b by half the
    // distance.
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

    float length() const { return std::sqrt(dot(*this, *this)); }
    // A zero vector comes back as zero instead of being divided by its zero length.
    Vec3 normalized() const {
        float len = length();
        return len > 0.0f ? *this / len : Vec3{};
    }

    static constexpr Vec3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 up() { return {0.0f, 1.0f, 0.0f}; }
};

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // With w at 1 a default Quat is the identity rotation, which identity() relies on.
    float w = 1.0f;

    static constexpr Quat identity() { return {}; }

    // The axis may have any non-zero length, since it is normalized here. The half angle is what
    // the quaternion stores: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    static Quat fromAxisAngle(Vec3 axis, float radians) {
        Vec3 a = axis.normalized();
        float s = std::sin(radians * 0.5f);
        return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
    }

    // Rotation by Euler angles in degrees, applied z, then x, then y.
    static Quat fromEulerDegrees(Vec3 degrees) {
        constexpr float toRadians = kPi / 180.0f;
        // The rightmost factor acts on a vector first, so writing y * x * z gives the order z, x,
        // y. Swapping factors changes the result.
        return fromAxisAngle({0, 1, 0}, degrees.y * toRadians) *
               fromAxisAngle({1, 0, 0}, degrees.x * toRadians) *
               fromAxisAngle({0, 0, 1}, degrees.z * toRadians);
    }

    // Combines two rotations so that (a * b) * v equals a * (b * v): b turns the vector first,
    // then a.
    friend constexpr Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    // Rotates v with two cross products instead of a matrix; q must be of unit length, or the
    // result is not a pure rotation. For q about (0, 0.707, 0, 0.707) and v = (0, 0, 1), t is
    // (1.414, 0, 0), t * q.w adds (1, 0, 0) and the last cross product adds (0, 0, -1), giving (1,
    // 0, 0).
    friend constexpr Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * q.w + Vec3::cross(u, t);
    }

    // Compares components, so q and its negation are unequal although they rotate alike.
    friend constexpr bool operator==(Quat a, Quat b) = default;

    // Undoes the rotation only while the quaternion has unit length.
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float len = std::sqrt(x * x + y * y + z * z + w * w);
        return len > 0.0f ? Quat{x / len, y / len, z / len, w / len} : identity();
    }
};

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend constexpr bool operator==(Color a, Color b) = default;
    static Color lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace quenzo::engine
