#pragma once

#include "Exception.h"

#include <QString>

#include <functional>
#include <optional>

// What a call raised: its message, and whether it was a stop's (Stopped).
struct Raised {
    QString message;
    bool stop = false;
};

// What `call` raised; nothing when it raised nothing.
inline std::optional<Raised> RaisedBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Stopped& e) {
        return Raised{e.Message(), true};
    } catch (const Exception& e) {
        return Raised{e.Message(), false};
    }
    return std::nullopt;
}

// The message `call` raised; nothing when it raised nothing.
inline std::optional<QString> ReasonRaised(const std::function<void()>& call)
{
    const std::optional<Raised> raised = RaisedBy(call);
    return raised ? std::optional<QString>(raised->message) : std::nullopt;
}
