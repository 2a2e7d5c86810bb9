// The link's thread: connect, send what is due, watch the connection while nothing is,
// try again after a failure, and say goodbye at the close.
#include "radio/link.h"

#include <algorithm>
#include <cmath>

#include "format/decimal.h"
#include "radio/line_socket.h"
#include "radio/tuning.h"

namespace radio {

namespace {

constexpr auto kFarAway = std::chrono::hours(1);

// rotctld's description of its backend, with the range its rotator turns to.
constexpr const char* kCapsCommand = "\\dump_caps";

}  // namespace

Link::Link(std::string daemon, Endpoint endpoint, LinkTiming timing)
    : daemon_(std::move(daemon)),
      endpoint_(std::move(endpoint)),
      timing_(timing),
      wake_(std::make_unique<WakePipe>()),
      socket_(std::make_unique<LineSocket>()) {}

Link::~Link() { Stop(); }

void Link::Start() { thread_ = std::thread([this] { Run(); }); }

void Link::BeginClose() {
  if (!thread_.joinable() || closeAsked_) return;
  closeAsked_ = true;
  closeBy_ = SteadyClock::now() + timing_.closeGrace;
  stopping_.store(true);
  wake_->Notify();
}

void Link::Stop() {
  if (!thread_.joinable()) return;
  BeginClose();
  thread_.join();
}

void Link::Wake() { wake_->Notify(); }

void Link::ForgetSent() {
  if (state_.sent.empty()) return;
  state_.sent.clear();
  ++state_.version;
}

LinkState Link::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void Link::SetState(LinkState::Phase phase, const std::string* sent, const std::string* error) {
  std::lock_guard lock(mutex_);
  state_.phase = phase;
  if (sent != nullptr) state_.sent = *sent;
  if (error != nullptr) state_.error = *error;
  ++state_.version;
}

void Link::Fail(const std::string& what) {
  socket_->Close();
  const std::string error = what.empty() ? "connection lost" : what;
  SetState(LinkState::Phase::Failed, nullptr, &error);
}

// Once the link is closing, no wait lasts beyond its close deadline.
SteadyClock::time_point Link::Limit(SteadyClock::time_point deadline) const {
  return stopping_.load() ? std::min(deadline, closeBy_) : deadline;
}

// The connection alone proves nothing (a program that takes connections and never
// answers): the state stays as it was until a command is answered.
bool Link::ConnectNow(SteadyClock::time_point deadline) {
  std::string error;
  for (;;) {
    const int wakeFd = stopping_.load() ? -1 : wake_->fd();
    const LineSocket::Outcome outcome = socket_->Connect(endpoint_, Limit(deadline), wakeFd, error);
    if (outcome == LineSocket::Outcome::Woken) {
      wake_->Drain();  // a new value: it is looked at once connected
      continue;
    }
    if (outcome != LineSocket::Outcome::Done) {
      Fail(error);
      return false;
    }
    echoes_ = false;
    std::lock_guard lock(mutex_);
    Reconnected();
    return true;
  }
}

bool Link::Exchange(const std::string& command, SteadyClock::time_point deadline, Answer& answer) {
  const WireCommand wire = ExtendedForm(daemon_, command);
  std::string error, line;
  LineSocket::Outcome outcome = socket_->DropUnread(error);
  if (outcome == LineSocket::Outcome::Done) {
    do {
      outcome = socket_->SendLine(wire.line, Limit(deadline), stopping_.load() ? -1 : wake_->fd(), error);
      if (outcome == LineSocket::Outcome::Woken) wake_->Drain();
    } while (outcome == LineSocket::Outcome::Woken);
  }
  ReplyReader reader(wire.name, echoes_);
  while (outcome == LineSocket::Outcome::Done) {
    do {
      outcome = socket_->ReadLine(line, Limit(deadline), stopping_.load() ? -1 : wake_->fd(), error);
      // A newer value while the reply is awaited: it waits its turn.
      if (outcome == LineSocket::Outcome::Woken) wake_->Drain();
    } while (outcome == LineSocket::Outcome::Woken);
    if (outcome != LineSocket::Outcome::Done) break;
    const ReplyReader::Step step = reader.Take(line);
    if (step == ReplyReader::Step::Foreign) {
      Fail("not " + daemon_ + ": \"" + line.substr(0, 20) + "\"");
      return false;
    }
    if (step == ReplyReader::Step::Done) {
      if (reader.echoSeen()) echoes_ = true;
      answer = Answer{command, reader.rprt(), reader.lines()};
      if (answer.rprt == 0) taken_.fetch_add(1);
      std::lock_guard lock(mutex_);
      state_.phase = LinkState::Phase::Connected;
      if (answer.rprt != 0) {
        state_.error = "RPRT " + std::to_string(answer.rprt) + " to " + command;
        refusedAt_ = SteadyClock::now();
      }
      ++state_.version;
      return true;
    }
  }
  Fail(error);
  return false;
}

bool Link::SendProbe(SteadyClock::time_point deadline) {
  Answer answer;
  if (!Exchange(Probe(), deadline, answer)) return false;
  std::lock_guard lock(mutex_);
  Answered(answer);
  // The trouble before is over, and whether the device can answer the query is none of
  // the link's.
  state_.error.clear();
  ++state_.version;
  return true;
}

bool Link::Send(const Plan& plan, SteadyClock::time_point deadlineOrMax, bool& hold) {
  hold = false;
  std::vector<Answer> answers;
  bool refused = false;
  for (const std::string& command : plan.commands) {
    if (stopping_.load() && SteadyClock::now() >= closeBy_) {
      Fail("closed before the answer");
      return false;
    }
    const SteadyClock::time_point deadline = std::min(deadlineOrMax, SteadyClock::now() + timing_.replyTimeout);
    Answer answer;
    if (!Exchange(command, deadline, answer)) return false;
    refused = refused || answer.rprt != 0;
    answers.push_back(answer);
    std::lock_guard lock(mutex_);
    if (!Answered(answers.back())) break;
  }
  std::lock_guard lock(mutex_);
  std::string shown = plan.shown;
  hold = Finished(SteadyClock::now(), answers, shown);
  state_.sent = Wanting() ? shown : std::string();
  if (!refused && SteadyClock::now() >= refusedAt_ + timing_.retry) state_.error.clear();
  ++state_.version;
  return true;
}

void Link::ExpireRefusal(SteadyClock::time_point now, SteadyClock::time_point& wakeAt) {
  std::lock_guard lock(mutex_);
  if (state_.error.empty() || state_.phase != LinkState::Phase::Connected) return;
  if (now >= refusedAt_ + timing_.retry) {
    state_.error.clear();
    ++state_.version;
  } else {
    wakeAt = std::min(wakeAt, refusedAt_ + timing_.retry);
  }
}

void Link::Run() {
  SteadyClock::time_point retryAt = SteadyClock::now();
  SteadyClock::time_point holdUntil{};  // after a refused value: no command before then
  bool attempted = false;               // a connection has been tried
  while (!stopping_.load()) {
    SteadyClock::time_point now = SteadyClock::now();
    if (!socket_->open()) {
      if (now < retryAt) {
        // A wake-up drained since the loop's test may have been the stop's: look again
        // before every wait.
        if (!stopping_.load() && WaitForWake(retryAt, wake_->fd())) wake_->Drain();
        continue;
      }
      attempted = true;
      if (!ConnectNow(now + timing_.connectTimeout) || !SendProbe(SteadyClock::now() + timing_.replyTimeout)) {
        retryAt = SteadyClock::now() + timing_.retry;
        continue;
      }
      now = SteadyClock::now();
    }
    Plan plan;
    SteadyClock::time_point wakeAt = now + kFarAway;
    if (now >= holdUntil) {
      std::lock_guard lock(mutex_);
      plan = Due(now, false, wakeAt);
    } else {
      wakeAt = holdUntil;
    }
    if (plan.commands.empty()) {
      if (stopping_.load()) continue;
      ExpireRefusal(now, wakeAt);
      std::string error;
      const LineSocket::Outcome outcome = socket_->Watch(wakeAt, wake_->fd(), error);
      if (outcome == LineSocket::Outcome::Woken) wake_->Drain();
      if (outcome == LineSocket::Outcome::Closed || outcome == LineSocket::Outcome::Failed) {
        Fail(error);
        retryAt = SteadyClock::now() + timing_.retry;
      }
      continue;
    }
    bool hold = false;
    if (!Send(plan, SteadyClock::time_point::max(), hold)) {
      retryAt = SteadyClock::now() + timing_.retry;
    } else if (hold) {
      holdUntil = SteadyClock::now() + timing_.retry;  // refused: asked again later
    }
  }

  // Closing: the newest value not yet sent still goes out if the daemon takes it in time.
  Plan plan;
  {
    SteadyClock::time_point ignored{};
    std::lock_guard lock(mutex_);
    plan = Due(SteadyClock::now(), true, ignored);
  }
  // A link closed before it ever tried to connect tries once (with the probe when it has
  // nothing to send), so that its state says whether a daemon answers there.
  const bool tryOnce = !attempted || !plan.commands.empty();
  if (tryOnce && SteadyClock::now() < closeBy_) {
    const bool ready =
        socket_->open() || (ConnectNow(closeBy_) && (!plan.commands.empty() || SendProbe(closeBy_)));
    bool hold = false;
    if (ready && !plan.commands.empty()) Send(plan, closeBy_, hold);
  }
  // A link that ended in trouble, or was never answered, keeps saying what it was.
  const bool open = socket_->open();
  socket_->Shutdown(std::max(closeBy_, SteadyClock::now() + std::chrono::milliseconds(100)));
  if (open && State().phase == LinkState::Phase::Connected) SetState(LinkState::Phase::Closed, nullptr, nullptr);
}

// ---- Rotator ----

RotatorLink::RotatorLink(Endpoint endpoint, LinkTiming timing, RotatorPacing pacing, bool askRange)
    : Link("rotctld", std::move(endpoint), timing), pacing_(pacing), askRange_(askRange) {
  Start();
}

RotatorLink::~RotatorLink() { Stop(); }

void RotatorLink::Want(std::optional<Pointing> pointing) {
  {
    std::lock_guard lock(mutex_);
    if (want_ == pointing) return;
    want_ = pointing;
    if (!want_) ForgetSent();
  }
  Wake();
}

std::optional<RotatorLink::CapsRange> RotatorLink::RangeAnswer() const {
  std::lock_guard lock(mutex_);
  return caps_;
}

Link::Plan RotatorLink::Due(SteadyClock::time_point now, bool closing, SteadyClock::time_point& wakeAt) {
  if (askRange_ && !caps_) {
    if (closing) return {};
    capsAsked_ = true;
    return {{kCapsCommand}, sent_ ? PointingText(*sent_) : std::string()};
  }
  if (!want_) return {};
  const SteadyClock::duration since = closing ? SteadyClock::duration::zero() : now - sentAt_;
  if (!RotatorDue(*want_, sent_, since, pacing_)) {
    wakeAt = sentAt_ + pacing_.refresh;
    return {};
  }
  inFlight_ = want_;
  return {{SetPositionCommand(*want_)}, PointingText(*want_)};
}

bool RotatorLink::Answered(const Answer& answer) {
  if (answer.command != kCapsCommand) return true;
  std::vector<std::string> lines = answer.lines;
  lines.push_back(std::string("RPRT ").append(std::to_string(answer.rprt)));
  caps_ = RangeFromCaps(lines);
  return true;
}

bool RotatorLink::Finished(SteadyClock::time_point now, const std::vector<Answer>& answers, std::string& shown) {
  if (!answers.empty() && answers.back().command == kCapsCommand) return false;
  const bool taken = !answers.empty() && answers.back().rprt == 0;
  if (!taken) {
    shown = sent_ ? PointingText(*sent_) : std::string();
    return true;  // tried again after `retry`
  }
  sent_ = inFlight_;
  sentAt_ = now;
  return false;
}

// A \dump_caps that was asked and never answered (no answer, or no daemon of ours) is
// not asked again: the rotator is taken as one of the common range.
void RotatorLink::Reconnected() {
  sent_.reset();
  if (capsAsked_ && !caps_) caps_ = CapsRange::Error("rotctld did not answer \\dump_caps");
}

// ---- Radio ----

RigLink::RigLink(Endpoint endpoint, LinkTiming timing, RigPacing pacing)
    : Link("rigctld", std::move(endpoint), timing), pacing_(pacing) {
  Start();
}

RigLink::~RigLink() { Stop(); }

void RigLink::Want(std::optional<Tuning> tuning) {
  {
    std::lock_guard lock(mutex_);
    if (want_ == tuning) return;
    want_ = tuning;
    if (!want_) ForgetSent();
  }
  Wake();
}

void RigLink::Ask(std::vector<std::string> commands) {
  {
    std::lock_guard lock(mutex_);
    asks_ = std::move(commands);
  }
  Wake();
}

DialReading RigLink::Dial() const {
  std::lock_guard lock(mutex_);
  return dial_;
}

Link::Plan RigLink::Due(SteadyClock::time_point now, bool closing, SteadyClock::time_point& wakeAt) {
  if (!closing && now < planAt_ + pacing_.minInterval) {
    wakeAt = planAt_ + pacing_.minInterval;
    return {};
  }
  Plan plan;
  plan.commands = asks_;  // once, before anything else
  asks_.clear();
  const bool watch = want_ && want_->watchDial && !closing;
  // A tuning made before the operator's last turn of the dial would undo it.
  const bool seen = want_ && want_->basis == dial_.tunings;
  const bool change = want_ && seen && RigChanged(*want_, sent_);
  if (watch && (change || now >= dialAt_ + pacing_.dialEvery)) {
    plan.commands.push_back("f");
    dialAt_ = now;
  }
  if (change) {
    const RigSends sends = RigToSend(*want_, sent_);
    inFlight_ = want_;
    // The receive frequency first: a radio that cannot do the rest still hears the satellite.
    if (sends.downlink)
      plan.commands.push_back(SetFrequencyCommand(want_->downlink));
    else if (want_->downlink > 0 && sent_)
      inFlight_->downlink = sent_->downlink;  // moved less than a step: as the radio has it
    const bool split = want_->uplink > 0 && !splitRefused_;
    splitInFlight_ = split_;
    if (want_->uplink > 0 ? split && split_ != true : split_ == true) {
      plan.commands.push_back(SetSplitCommand(want_->uplink > 0));
      splitInFlight_ = want_->uplink > 0;
    }
    const bool splitNew = split && split_ != true;  // the transmit frequency with a new split
    if (split && (sends.uplink || splitNew))
      plan.commands.push_back(SetSplitFrequencyCommand(want_->uplink));
    else if (split && sent_)
      inFlight_->uplink = sent_->uplink;
  } else {
    inFlight_.reset();
  }
  if (plan.commands.empty()) {
    if (watch) wakeAt = std::min(wakeAt, dialAt_ + pacing_.dialEvery);
    return {};
  }
  planAt_ = now;
  plan.shown = Shown();
  return plan;
}

bool RigLink::Answered(const Answer& answer) {
  if (answer.command == "f") {
    const std::optional<std::string> value = ReplyValue(answer.lines, "Frequency");
    // A reply that is not one plain number ("145800000xyz") is no reading of the dial.
    const std::optional<double> reading = value ? format::ParseDecimal(*value) : std::nullopt;
    if (answer.rprt != 0 || !reading) return true;
    const double hz = *reading;
    dial_.hz = hz;
    ++dial_.readings;
    if (lastSet_ && OperatorTuned(hz, *lastSet_)) {
      // The operator's: it stays, and nothing more of this plan is set over it.
      ++dial_.tunings;
      dial_.turnedFrom = *lastSet_;
      lastSet_ = hz;
      return false;
    }
    return true;
  }
  if (answer.command.rfind("F ", 0) == 0 && answer.rprt == 0) {
    if (const std::optional<double> set = format::ParseDecimal(answer.command.substr(2))) lastSet_ = *set;
  }
  // A radio without split mode is told so once; its transmit frequency is not set.
  if (answer.rprt != 0 && answer.command == SetSplitCommand(true)) {
    splitRefused_ = true;
    return false;
  }
  return true;
}

bool RigLink::Finished(SteadyClock::time_point, const std::vector<Answer>& answers, std::string& shown) {
  bool hold = false, setAll = inFlight_.has_value(), splitTaken = true;
  std::size_t sets = 0;
  for (const Answer& a : answers) {
    const bool set = a.command.rfind("F ", 0) == 0 || a.command.rfind("I ", 0) == 0 || a.command.rfind("S ", 0) == 0;
    if (!set) continue;
    ++sets;
    if (a.command.rfind("S ", 0) == 0) {
      if (a.rprt != 0) splitTaken = false;
    } else if (a.rprt != 0) {
      setAll = false;
      hold = true;  // a frequency refused: tried again after `retry`
    }
  }
  if (sets == 0) setAll = false;  // the dial was the operator's: nothing was set
  if (setAll) {
    sent_ = inFlight_;
    if (splitTaken) split_ = splitInFlight_;
  }
  inFlight_.reset();
  shown = Shown();
  return hold;
}

// The frequencies the radio has: those set, the dial where the operator holds it.
std::string RigLink::Shown() const {
  if (!sent_) return {};
  Tuning t = *sent_;
  if (t.downlink <= 0 && dial_.readings > 0) t.downlink = dial_.hz;
  if (splitRefused_ && t.uplink > 0) return TuningText(Tuning{t.downlink, 0}) + " split unavailable";
  return TuningText(t);
}

void RigLink::Reconnected() {
  sent_.reset();
  split_.reset();
  splitRefused_ = false;
  lastSet_.reset();
}

// ---- State for a screen ----

std::string StateText(const std::string& label, const Endpoint& endpoint, const LinkState& state,
                      std::size_t width) {
  std::string text = label + " ";
  switch (state.phase) {
    case LinkState::Phase::Connecting:
      text += endpoint.Text() + " connecting";
      break;
    case LinkState::Phase::Connected:
      if (!state.error.empty())
        text += state.error;
      else if (!state.sent.empty())
        text += state.sent;
      else
        text += endpoint.Text() + " connected";
      break;
    case LinkState::Phase::Failed:
      text += state.error + " (" + endpoint.Text() + ")";  // the trouble first: it is cut last
      break;
    case LinkState::Phase::Closed:
      text += state.sent.empty() ? "closed" : state.sent + " closed";
      break;
  }
  if (text.size() > width) text.resize(width);
  return text;
}

}  // namespace radio
