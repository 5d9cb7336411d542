// SPDX-License-Identifier: MIT
// The script's input steps as the backend events a user's action makes.
#include "platform/api/windows.h"
#include "platform/backend/headless/script.h"

namespace {

// Fields not passed in keep their BackendEvent defaults. buttons is the state the event leaves
// behind: 1 while the left button is down, 0 once it is up.
BackendEvent Mouse(BackendEventType t, int x, int y, int buttons) {
    BackendEvent e;
    e.type = t;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    return e;
}

BackendEvent Of(BackendEventType t) {
    BackendEvent e;
    e.type = t;
    return e;
}

// A drag: the press, eight moves along the line and the release.
void Drag(const ScriptStep& s, std::deque<BackendEvent>* events) {
    events->push_back(Mouse(BackendEventType::MouseDown, s.x, s.y, 1));
    const int moves = 8;
    // Starts at 1 because the press already stands at the first point. Multiplying before dividing
    // makes the last move land exactly on the end: from x 10 to 30 the moves go to 12, 15, 17, 20,
    // 22, 25, 27 and 30.
    for (int i = 1; i <= moves; ++i)
        events->push_back(Mouse(BackendEventType::MouseMove, s.x + (s.x2 - s.x) * i / moves,
                                s.y + (s.y2 - s.y) * i / moves, 1));
    events->push_back(Mouse(BackendEventType::MouseUp, s.x2, s.y2, 0));
}

void Key(const ScriptStep& s, std::deque<BackendEvent>* events) {
    // F1 is the help key, as on the desktop backends.
    BackendEvent e;
    // Only a bare F1 asks for help; with a modifier held, as in Ctrl+F1, it stays an ordinary
    // KeyDown.
    e.type = s.value == VK_F1 && !s.mods ? BackendEventType::Help : BackendEventType::KeyDown;
    e.vk = s.value;
    e.mods = s.mods;
    events->push_back(e);
    // A modifier alone is pressed and let go again (Alt alone opens the
    // menu); other keys report only their press.
    if (s.value == VK_MENU || s.value == VK_SHIFT || s.value == VK_CONTROL) {
        // The queue already holds its own copy of the press, so the same event can be turned into
        // the release. Its modifiers are cleared because nothing is held any more.
        e.type = BackendEventType::KeyUp;
        e.mods = 0;
        events->push_back(e);
    }
}

}  // namespace

bool PlatScriptStepEvents(const ScriptStep& s, std::deque<BackendEvent>* events) {
    using K = ScriptStep::Kind;
    BackendEvent e;
    switch (s.kind) {
    case K::Tap:
        events->push_back(Mouse(BackendEventType::MouseDown, s.x, s.y, 1));
        events->push_back(Mouse(BackendEventType::MouseUp, s.x, s.y, 0));
        return true;
    case K::Press:
        events->push_back(Mouse(BackendEventType::MouseDown, s.x, s.y, 1));
        return true;
    case K::Release:
        events->push_back(Mouse(BackendEventType::MouseUp, s.x, s.y, 0));
        return true;
    case K::Move:
        events->push_back(Mouse(BackendEventType::MouseMove, s.x, s.y, 0));
        return true;
    case K::Drag:
        Drag(s, events);
        return true;
    case K::Click:
        // The button travels in e.button, cast back from the number ReadClick stored in value; the
        // buttons state stays 0. Press and release differ only in their type, so both hit the same
        // point.
        e = Mouse(BackendEventType::ButtonDown, s.x, s.y, 0);
        e.button = static_cast<BackendButton>(s.value);
        events->push_back(e);
        e.type = BackendEventType::ButtonUp;
        events->push_back(e);
        return true;
    case K::Key:
        Key(s, events);
        return true;
    // A wheel step has no second point, so x2 and y2 carry the signed sideways and vertical turn
    // that ReadWheel worked out.
    case K::Wheel:
        e.type = BackendEventType::Wheel;
        e.x = s.x;
        e.y = s.y;
        e.wheelX = s.x2;
        e.wheelY = s.y2;
        e.mods = s.mods;
        events->push_back(e);
        return true;
    case K::Type:
        e.type = BackendEventType::Text;
        e.text = s.text;
        events->push_back(e);
        return true;
    case K::Help:
        events->push_back(Of(BackendEventType::Help));
        return true;
    case K::Close:
        events->push_back(Of(BackendEventType::Close));
        return true;
    case K::Focus:
        events->push_back(Of(s.value ? BackendEventType::FocusIn : BackendEventType::FocusOut));
        return true;
    case K::Leave:
        events->push_back(Of(BackendEventType::PointerLeft));
        return true;
    case K::Resize:
        e.type = BackendEventType::Resize;
        e.width = s.value;
        e.height = s.value2;
        events->push_back(e);
        return true;
    // These kinds leave before anything is pushed, which keeps the queue untouched. With no
    // default label, a compiler can warn when a new Kind is missing from the switch.
    case K::Command:
    case K::Screenshot:
    case K::Call:
    case K::Idle:
    case K::Wait:
        break;
    }
    return false;
}
