#pragma once

#include <QString>

class Exception;
struct SelectionState;

// A failure as the user reads it: its text as it is (the server's own words), then,
// when no server answered on `port` or the server refused the login, what to check or
// set.
QString FailureText(const Exception& failure, int port, const SelectionState& login);
