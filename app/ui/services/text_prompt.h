// The text prompt: a modal box with a prompt, a text field filled with a default, OK and Cancel.
// Like ShowMessage, it goes through an installed service: on screen, headless or scripted.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

struct TextPromptRequest {
  std::string prompt;
  std::string title;  // "" = the application's title
  std::string defaultText;
};

class TextPromptService {
 public:
  virtual ~TextPromptService() = default;
  // The edited text on OK, nothing on Cancel.
  virtual std::optional<std::string> Prompt(const TextPromptRequest& request) = 0;
};

// Installs the service PromptText uses and returns the previous one; nullptr restores the headless
// service. The caller keeps ownership.
TextPromptService* InstallTextPromptService(TextPromptService* service);

// The edited text on OK, nothing on Cancel.
std::optional<std::string> PromptText(const std::string& prompt, const std::string& title = "",
                                      const std::string& defaultText = "");

// Logs the prompt and answers Cancel: for runs without a display.
class HeadlessTextPrompt final : public TextPromptService {
 public:
  std::optional<std::string> Prompt(const TextPromptRequest& request) override;
};

// A QInputDialog owned by the active window.
class QtTextPrompt final : public TextPromptService {
 public:
  std::optional<std::string> Prompt(const TextPromptRequest& request) override;
};

// Scripted answers for tests: each prompt is recorded and takes the next queued answer (nothing
// is Cancel); with none queued it answers Cancel.
class FakeTextPrompt final : public TextPromptService {
 public:
  void QueueAnswer(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }
  std::optional<std::string> Prompt(const TextPromptRequest& request) override;
  const std::vector<TextPromptRequest>& Requests() const { return requests_; }

 private:
  std::deque<std::optional<std::string>> answers_;
  std::vector<TextPromptRequest> requests_;
};

}  // namespace vorlane
