// Links to Hamlib's daemons: rotctld for an antenna rotator, rigctld for a radio.
//
// Each link runs on a thread of its own and speaks the daemon's TCP text protocol in its
// extended form (protocol.h: every reply ends with "RPRT n"). The program only hands it
// the newest wanted value; a newer one replaces one not yet sent, so commands never queue
// up behind a slow device, and nothing the program does waits for the network. Right
// after connecting, a query (the probe) asks whether a daemon answers: the link counts as
// connected only once a command was answered. A refused or lost connection, a daemon that
// stops answering: the link says so in its state and tries again every `retry`. A command
// the device refuses is named in the state for `retry` at least, and the plan's other
// commands still go out. Closing a link (its destructor) still sends the newest value
// not yet sent if the daemon takes it within `closeGrace` (a link that has not tried to
// connect yet tries once), then ends the connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "radio/commands.h"
#include "radio/endpoint.h"
#include "radio/protocol.h"
#include "radio/rotator_range.h"

namespace radio {

struct LinkState {
  // Connecting: no command answered yet on this link; Connected: the last command was
  // answered (taken or refused by the device); Failed: the connection is given up for now.
  enum class Phase { Connecting, Connected, Failed, Closed };
  Phase phase = Phase::Connecting;
  std::string sent;    // the last value the device took ("AZ 123.4 EL 6.7"), empty before
  std::string error;   // the last trouble, while Failed or for a while after a refusal
  std::uint64_t version = 0;  // grows with every change of the state
};

struct LinkTiming {
  SteadyClock::duration retry = std::chrono::seconds(5);           // again after a failure
  SteadyClock::duration connectTimeout = std::chrono::seconds(3);
  SteadyClock::duration replyTimeout = std::chrono::seconds(5);    // later counts as no answer
  SteadyClock::duration closeGrace = std::chrono::seconds(1);      // for the last value at close
};

class WakePipe;
class LineSocket;

// The thread, the connection and the protocol; the device's rules come from below.
class Link {
 public:
  virtual ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  LinkState State() const;
  const Endpoint& endpoint() const { return endpoint_; }
  // Ends the link as its destructor does (the newest value not yet sent still goes out
  // within `closeGrace`); State() then tells how it ended.
  void Close() { Stop(); }
  // Asks the link to end as Close does, without waiting for it: links asked together
  // take one `closeGrace` to close, not one each. Close (or the destructor) then waits.
  void BeginClose();
  // How many commands the device has taken since the link was made.
  std::uint64_t commandsTaken() const { return taken_.load(); }

 protected:
  Link(std::string daemon, Endpoint endpoint, LinkTiming timing);
  // The derived constructor starts the thread, the derived destructor stops it (so the
  // device's rules are still there while the thread runs).
  void Start();
  void Stop();
  void Wake();  // a new wanted value

  // What is due now, asked under `mutex_`: the commands to send (none: nothing is due,
  // and `wakeAt` says when to ask again) and the text the state shows once they are taken.
  struct Plan {
    std::vector<std::string> commands;
    std::string shown;
  };
  virtual Plan Due(SteadyClock::time_point now, bool closing, SteadyClock::time_point& wakeAt) = 0;
  // Under `mutex_`: the answer to one command of the plan, as it comes; false leaves the
  // plan's later commands unsent (a query that showed them to be wrong).
  virtual bool Answered(const Answer& answer) {
    (void)answer;
    return true;
  }
  // Under `mutex_`: the plan has ended with `answers` (every command answered, or as many
  // as Answered let go out). `shown` starts as the plan's text and may be changed; true
  // holds the link for `retry` (a refused value is tried again then, not at once).
  virtual bool Finished(SteadyClock::time_point now, const std::vector<Answer>& answers, std::string& shown) = 0;
  // Under `mutex_`: the connection was made afresh (the device's state is then unknown).
  virtual void Reconnected() = 0;
  // The query sent after connecting ("p", "f"); its answer goes to Answered too.
  virtual std::string Probe() const = 0;
  // Under `mutex_`: whether a value is wanted at all. While none is, the state shows no
  // value as sent, so that a screen never shows an old direction as the present one.
  virtual bool Wanting() const = 0;
  void ForgetSent();  // under `mutex_`, when nothing is wanted any more

  mutable std::mutex mutex_;

 private:
  void Run();
  bool ConnectNow(SteadyClock::time_point deadline);
  // Sends the plan's commands, each answered before the next. False when the connection
  // is to be given up; `hold` says whether the derived link asked to wait.
  bool Send(const Plan& plan, SteadyClock::time_point deadlineOrMax, bool& hold);
  // One command and its reply, read by the protocol.
  bool Exchange(const std::string& command, SteadyClock::time_point deadline, Answer& answer);
  bool SendProbe(SteadyClock::time_point deadline);
  // Clears a refusal shown for long enough; the instant it is due otherwise.
  void ExpireRefusal(SteadyClock::time_point now, SteadyClock::time_point& wakeAt);
  void Fail(const std::string& what);
  void SetState(LinkState::Phase phase, const std::string* sent, const std::string* error);
  SteadyClock::time_point Limit(SteadyClock::time_point deadline) const;

  const std::string daemon_;
  const Endpoint endpoint_;
  const LinkTiming timing_;
  LinkState state_;                 // under mutex_
  SteadyClock::time_point refusedAt_{};  // under mutex_: when state_.error last named a refusal
  bool echoes_ = false;             // the daemon echoes commands on this connection
  std::atomic<bool> stopping_{false};
  SteadyClock::time_point closeBy_{};  // set before stopping_
  bool closeAsked_ = false;             // BeginClose done (the owner's thread alone)
  std::atomic<std::uint64_t> taken_{0};
  std::unique_ptr<WakePipe> wake_;
  std::unique_ptr<LineSocket> socket_;
  std::thread thread_;
};

// A rotator behind rotctld. Want() the satellite's direction (CommandAt) while one is
// followed, nullopt when none: then nothing more is sent, and the state shows no
// direction. With `askRange`, rotctld's \dump_caps is asked once, before any direction,
// for the range the rotator can turn to.
class RotatorLink : public Link {
 public:
  RotatorLink(Endpoint endpoint, LinkTiming timing = {}, RotatorPacing pacing = {}, bool askRange = false);
  ~RotatorLink() override;
  void Want(std::optional<Pointing> pointing);

  // What \dump_caps gave, once it was answered (or could not be: then no range, and the
  // problem); nothing before, or without `askRange`.
  using CapsRange = outcome::Result<RotatorRange>;
  std::optional<CapsRange> RangeAnswer() const;

 private:
  Plan Due(SteadyClock::time_point now, bool closing, SteadyClock::time_point& wakeAt) override;
  bool Answered(const Answer& answer) override;
  bool Finished(SteadyClock::time_point now, const std::vector<Answer>& answers, std::string& shown) override;
  void Reconnected() override;
  std::string Probe() const override { return "p"; }
  bool Wanting() const override { return want_.has_value(); }

  const RotatorPacing pacing_;
  const bool askRange_;
  bool capsAsked_ = false;            // \dump_caps has gone out
  std::optional<CapsRange> caps_;
  std::optional<Pointing> want_, inFlight_, sent_;
  SteadyClock::time_point sentAt_{};
};

// The radio's receive frequency as the link last read it.
struct DialReading {
  double hz = 0;
  std::uint64_t readings = 0;  // how many readings there have been
  std::uint64_t tunings = 0;   // how many of them found the dial turned by the operator
  double turnedFrom = 0;       // the frequency set (or found) before the last of those
};

// A radio behind rigctld. Want() the frequencies (radio/tuning.h) while a satellite is
// followed, nullopt when none. The receive frequency goes out first; with an uplink the
// radio is put in split mode once (transmit on VFO B) and its transmit frequency set
// with each change. A radio that refuses split keeps getting its receive frequency, and
// its state says "split unavailable".
//
// With `watchDial` the receive frequency is read before anything is set and at least
// every `dialEvery`: a dial that differs from what the link set (OperatorTuned) is the
// operator's, left as it is and counted in Dial().tunings, and nothing more is set until
// a tuning whose `basis` has seen it is wanted. Ask() sends commands once (the mode, the
// tone), before anything else; a refusal is named in the state and not tried again.
class RigLink : public Link {
 public:
  RigLink(Endpoint endpoint, LinkTiming timing = {}, RigPacing pacing = {});
  ~RigLink() override;
  void Want(std::optional<Tuning> tuning);
  void Ask(std::vector<std::string> commands);
  DialReading Dial() const;

 private:
  Plan Due(SteadyClock::time_point now, bool closing, SteadyClock::time_point& wakeAt) override;
  bool Answered(const Answer& answer) override;
  bool Finished(SteadyClock::time_point now, const std::vector<Answer>& answers, std::string& shown) override;
  void Reconnected() override;
  std::string Probe() const override { return "f"; }
  bool Wanting() const override { return want_.has_value(); }
  std::string Shown() const;

  const RigPacing pacing_;
  std::optional<Tuning> want_, inFlight_, sent_;
  std::optional<bool> split_, splitInFlight_;  // what the radio's split mode was set to
  bool splitRefused_ = false;                  // the radio refused split on this connection
  std::optional<double> lastSet_;              // the receive frequency set, or the operator's
  DialReading dial_;
  std::vector<std::string> asks_;
  SteadyClock::time_point planAt_{}, dialAt_{};
};

// One line of the link's state for a screen, at most `width` characters:
// "ROT AZ 123.4 EL 6.7", "ROT connection refused (127.0.0.1:4533)", ...
std::string StateText(const std::string& label, const Endpoint& endpoint, const LinkState& state,
                      std::size_t width);

}  // namespace radio
