// The link's thread: connect, send what is due, watch the connection while nothing is,
// try again after a failure, and say goodbye at the close.
#include "radio/link.h"

#include <algorithm>

#include "radio/line_socket.h"

namespace radio {

namespace {

constexpr auto kFarAway = std::chrono::hours(1);

// "RPRT 0" is success; "RPRT -n" an error code; anything else is no reply of rotctld's
// or rigctld's to a set command.
enum class Reply { Ok, Refused, Foreign };
Reply Classify(const std::string& line) {
  if (line.rfind("RPRT ", 0) != 0) return Reply::Foreign;
  return line == "RPRT 0" ? Reply::Ok : Reply::Refused;
}

}  // namespace

Link::Link(std::string daemon, Endpoint endpoint, LinkTiming timing)
    : daemon_(std::move(daemon)),
      endpoint_(std::move(endpoint)),
      timing_(timing),
      wake_(std::make_unique<WakePipe>()),
      socket_(std::make_unique<LineSocket>()) {}

Link::~Link() { Stop(); }

void Link::Start() { thread_ = std::thread([this] { Run(); }); }

void Link::Stop() {
  if (!thread_.joinable()) return;
  closeBy_ = SteadyClock::now() + timing_.closeGrace;
  stopping_.store(true);
  wake_->Notify();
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
    {
      std::lock_guard lock(mutex_);
      Reconnected();
    }
    const std::string none;
    SetState(LinkState::Phase::Connected, nullptr, &none);
    return true;
  }
}

bool Link::Send(const Plan& plan, SteadyClock::time_point deadlineOrMax) {
  for (const std::string& command : plan.commands) {
    if (stopping_.load() && SteadyClock::now() >= closeBy_) {
      Fail("closed before the answer");
      return false;
    }
    const SteadyClock::time_point deadline = std::min(deadlineOrMax, SteadyClock::now() + timing_.replyTimeout);
    std::string error, reply;
    LineSocket::Outcome outcome;
    do {
      outcome = socket_->SendLine(command, Limit(deadline), stopping_.load() ? -1 : wake_->fd(), error);
      if (outcome == LineSocket::Outcome::Woken) wake_->Drain();
    } while (outcome == LineSocket::Outcome::Woken);
    if (outcome == LineSocket::Outcome::Done) {
      do {
        outcome = socket_->ReadLine(reply, Limit(deadline), stopping_.load() ? -1 : wake_->fd(), error);
        // A newer value while the reply is awaited: it waits its turn.
        if (outcome == LineSocket::Outcome::Woken) wake_->Drain();
      } while (outcome == LineSocket::Outcome::Woken);
    }
    if (outcome != LineSocket::Outcome::Done) {
      Fail(error);
      return false;
    }
    switch (Classify(reply)) {
      case Reply::Ok:
        taken_.fetch_add(1);
        break;
      case Reply::Refused: {
        const std::string refused = reply + " to " + command;
        SetState(LinkState::Phase::Connected, nullptr, &refused);
        return true;  // the connection stands; the value is tried again later
      }
      case Reply::Foreign:
        Fail("not " + daemon_ + ": \"" + reply.substr(0, 20) + "\"");
        return false;
    }
  }
  {
    std::lock_guard lock(mutex_);
    Taken(SteadyClock::now());
    state_.phase = LinkState::Phase::Connected;
    state_.sent = Wanting() ? plan.shown : std::string();
    state_.error.clear();
    ++state_.version;
  }
  return true;
}

void Link::Run() {
  SteadyClock::time_point retryAt = SteadyClock::now();
  SteadyClock::time_point holdUntil{};  // after a refused command: no command before then
  bool attempted = false;               // a connection has been tried
  while (!stopping_.load()) {
    const SteadyClock::time_point now = SteadyClock::now();
    if (!socket_->open()) {
      if (now < retryAt) {
        // A wake-up drained since the loop's test may have been the stop's: look again
        // before every wait.
        if (!stopping_.load() && WaitForWake(retryAt, wake_->fd())) wake_->Drain();
        continue;
      }
      attempted = true;
      if (!ConnectNow(now + timing_.connectTimeout)) {
        retryAt = SteadyClock::now() + timing_.retry;
        continue;
      }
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
      std::string error;
      const LineSocket::Outcome outcome = socket_->Watch(wakeAt, wake_->fd(), error);
      if (outcome == LineSocket::Outcome::Woken) wake_->Drain();
      if (outcome == LineSocket::Outcome::Closed || outcome == LineSocket::Outcome::Failed) {
        Fail(error);
        retryAt = SteadyClock::now() + timing_.retry;
      }
      continue;
    }
    if (!Send(plan, SteadyClock::time_point::max())) {
      retryAt = SteadyClock::now() + timing_.retry;
    } else if (!State().error.empty()) {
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
  // A link closed before it ever tried to connect tries once, so that its state says
  // whether the daemon was there.
  const bool tryOnce = !attempted || !plan.commands.empty();
  if (tryOnce && SteadyClock::now() < closeBy_ && (socket_->open() || ConnectNow(closeBy_)) &&
      !plan.commands.empty())
    Send(plan, closeBy_);
  // A link that ended in trouble keeps saying what it was.
  const bool open = socket_->open();
  socket_->Shutdown(std::max(closeBy_, SteadyClock::now() + std::chrono::milliseconds(100)));
  if (open) SetState(LinkState::Phase::Closed, nullptr, nullptr);
}

// ---- Rotator ----

RotatorLink::RotatorLink(Endpoint endpoint, LinkTiming timing, RotatorPacing pacing)
    : Link("rotctld", std::move(endpoint), timing), pacing_(pacing) {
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

Link::Plan RotatorLink::Due(SteadyClock::time_point now, bool closing, SteadyClock::time_point& wakeAt) {
  if (!want_) return {};
  const SteadyClock::duration since = closing ? SteadyClock::duration::zero() : now - sentAt_;
  if (!RotatorDue(*want_, sent_, since, pacing_)) {
    wakeAt = sentAt_ + pacing_.refresh;
    return {};
  }
  inFlight_ = want_;
  return {{SetPositionCommand(*want_)}, PointingText(*want_)};
}

void RotatorLink::Taken(SteadyClock::time_point now) {
  sent_ = inFlight_;
  sentAt_ = now;
}

void RotatorLink::Reconnected() { sent_.reset(); }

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

Link::Plan RigLink::Due(SteadyClock::time_point now, bool closing, SteadyClock::time_point& wakeAt) {
  if (!want_) return {};
  if (!closing && sent_ && now < sentAt_ + pacing_.minInterval) {
    wakeAt = sentAt_ + pacing_.minInterval;
    return {};
  }
  if (!RigChanged(*want_, sent_, pacing_)) return {};
  Plan plan;
  const bool split = want_->uplink > 0;
  splitInFlight_ = split_;
  if (split ? split_ != true : split_ == true) {
    plan.commands.push_back(SetSplitCommand(split));
    splitInFlight_ = split;
  }
  plan.commands.push_back(SetFrequencyCommand(want_->downlink));
  if (split) plan.commands.push_back(SetSplitFrequencyCommand(want_->uplink));
  plan.shown = TuningText(*want_);
  inFlight_ = want_;
  return plan;
}

void RigLink::Taken(SteadyClock::time_point now) {
  sent_ = inFlight_;
  split_ = splitInFlight_;
  sentAt_ = now;
}

void RigLink::Reconnected() {
  sent_.reset();
  split_.reset();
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
