/*
 * Sends each prompt to the installed service, or to a built-in headless one when none is
 * installed. In the services, a missing value means Cancel, which differs from an empty text
 * confirmed with OK.
 */
#include "app/ui/services/text_prompt.h"

#include <QApplication>
#include <QInputDialog>

#include "app/common/desktop_log.h"

namespace vorlane {

namespace {

// Built on first use, so a prompt works even if no service was ever installed.
HeadlessTextPrompt& BuiltInPrompt() {
  static HeadlessTextPrompt prompt;
  return prompt;
}

TextPromptService* g_service = nullptr;

}  // namespace

TextPromptService* InstallTextPromptService(TextPromptService* service) {
  TextPromptService* previous = g_service;
  g_service = service;
  return previous;
}

std::optional<std::string> PromptText(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
  TextPromptService& service = g_service ? *g_service : BuiltInPrompt();
  return service.Prompt(TextPromptRequest{prompt, title, defaultText});
}

std::optional<std::string> HeadlessTextPrompt::Prompt(const TextPromptRequest& request) {
  DesktopLog("Prompt: " + request.prompt + " - cancelled");
  return std::nullopt;
}

std::optional<std::string> QtTextPrompt::Prompt(const TextPromptRequest& request) {
  const QString title =
      request.title.empty() ? QApplication::applicationName() : QString::fromStdString(request.title);
  // Set by getText; the returned text alone cannot tell Cancel from OK on an empty field.
  bool ok = false;
  const QString text =
      QInputDialog::getText(QApplication::activeWindow(), title, QString::fromStdString(request.prompt),
                            QLineEdit::Normal, QString::fromStdString(request.defaultText), &ok);
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::optional<std::string> FakeTextPrompt::Prompt(const TextPromptRequest& request) {
  // Recorded before the queue is looked at, so prompts that find no answer are listed too.
  requests_.push_back(request);
  if (answers_.empty()) return std::nullopt;
  // A queued empty optional is used up like any other answer and gives one Cancel.
  std::optional<std::string> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

}  // namespace vorlane
