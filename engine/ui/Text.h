// Text: a UI label.
//
// Holds the label's string; game code reads and writes it and the trace and tests read it back.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace quenzo::engine {

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    Color color = Color::white();

private:
    std::string text_;
};

}  // namespace quenzo::engine
