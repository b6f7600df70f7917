#pragma once
// The store career's money: a float in the save file, shown with two decimals, kept on whole cents after every sum.
#include <string>

namespace game::money {

// The most money a total holds: more would not fit the balance labels, and sums stop there.
inline constexpr float kMaxMoney = 10'000'000.0f;

// v rounded to two decimals in double precision, halves to the even cent.
double roundCents(double v);
// A running total after adding `amount` (negative to subtract), rounded to cents and stored back
// as float. Summing in double and rounding each time keeps long runs of prices exact to the cent,
// where a plain float sum drifts. The result stops at kMaxMoney (and -kMaxMoney).
float add(float total, double amount);
// "650.00": exactly two decimals.
std::string label(double v);
// "$ 650.00", the form the laptop and balance labels use.
std::string dollars(double v);
// "$ 200": vehicle cash, a whole number, written the same on every screen.
std::string cash(int v);

}  // namespace game::money
