#pragma once

#include <QString>

// The program's four kinds of message box, each modal and centred on the screen.
// A carriage return in the text breaks the line, as the logic writes its texts.
void ShowInformationBox(const QString& text);  // "Informação", information icon, OK
void ShowErrorBox(const QString& text);        // "Erro", error icon, OK
// "Confirmar": true for "&Sim", the default unless `yesByDefault` is false.
bool ShowConfirmationBox(const QString& text, bool yesByDefault = true);
void ShowNoticeBox(const QString& text);       // the application title, no icon, OK
