#pragma once
// BackKey: the back key (Escape on a desktop) where no host takes it. It presses
// the close button of the top dialog, or, in a running game with no dialog
// open, opens the pause popup, as a phone's back key does in such games. The
// key is still reported to the SDK as before; with a host, the host decides.
#include "platform/scene/component.h"

class BackKey : public platform::Component {
public:
    void onAttach() override;
    void onDestroy() override;
    ~BackKey() override;

    // What a press of the back key does now (true when it did something).
    static bool press();

private:
    int listener_ = 0;
};
