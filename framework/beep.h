// The standard beep that answers wrong input. It goes through this one function so that tests can
// count beeps.
#pragma once

#include <functional>

namespace tresolin {

void Beep();
// Replaces the sound by a call of `observer` (tests); an empty function restores the sound.
void SetBeepObserver(std::function<void()> observer);

}  // namespace tresolin
