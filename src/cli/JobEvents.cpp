/*
 * Turns a job's facts, phases, progress, warnings and verdict into JSON objects written one per
 * line. Each public method builds its object with Event, adds its own keys and passes it to Write,
 * which dumps it on one line and flushes the stream. Because ordered_json keeps keys in insertion
 * order, "event" and "port" come first in every line, followed by the keys in the order each
 * method sets them. Texts that are empty or absent go out as null rather than as "".
 */
#include "cli/JobEvents.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vxf::cli {

namespace {

using Json = nlohmann::ordered_json;

// Every event begins with these two keys, in this order, since ordered_json keeps the order they
// are set in.
Json Event(std::string_view name, std::string_view port) {
  Json event;
  event["event"] = name;
  event["port"] = port;
  return event;
}

Json TextOrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

Json TextOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// These three kinds are told as "resend" events that carry a number; every other kind is told as a
// "warning".
bool IsResend(LineTrouble kind) {
  return kind == LineTrouble::RecordResent || kind == LineTrouble::CommandRepeated ||
         kind == LineTrouble::BootLineResent;
}

// "unknown" covers a value outside the listed enumerators, for which the switch has no case.
std::string_view KindName(LineTrouble kind) {
  switch (kind) {
    case LineTrouble::LineError: return "line error";
    case LineTrouble::GarbledReply: return "garbled reply";
    case LineTrouble::WrongIdentification: return "wrong identification";
    case LineTrouble::RecordResent: return "block";
    case LineTrouble::CommandRepeated: return "command";
    case LineTrouble::BootLineResent: return "bootstrap line";
  }
  return "unknown";
}

}  // namespace

void JsonEvents::Write(const Json& event) {
  // Bytes from the line that are not UTF-8 (a garbled reply) are replaced rather than refused.
  out_ << event.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  // Flushing after each line lets a controller reading the stream see each event as it happens,
  // not when a buffer fills.
  out_.flush();
}

void JsonEvents::Started(const JobFacts& facts) {
  Json event = Event("started", facts.port);
  event["kind"] = facts.kind;
  event["device"] = facts.device;
  event["adapter"] = TextOrNull(facts.adapter);
  event["image"] = facts.image;
  event["blocks"] = facts.blocks ? Json(*facts.blocks) : Json(nullptr);
  event["image_checksum"] = TextOrNull(facts.imageChecksum);
  event["baud"] = facts.baud;
  Write(event);
}

void JsonEvents::Phase(std::string_view port, JobPhase phase) {
  Json event = Event("phase", port);
  event["phase"] = PhaseName(phase);
  Write(event);
}

void JsonEvents::Progress(std::string_view port, const JobProgress& progress) {
  Json event = Event("progress", port);
  event["phase"] = PhaseName(progress.phase);
  event["done"] = progress.done;
  event["total"] = progress.total;
  Write(event);
}

void JsonEvents::Warning(std::string_view port, const JobWarning& warning) {
  bool resend = IsResend(warning.kind);
  Json event = Event(resend ? "resend" : "warning", port);
  event["kind"] = KindName(warning.kind);
  // A reply's line end is no part of what it said.
  std::string_view text = warning.text;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  event["text"] = text;
  // A number of zero or below means none is known, and is written as null.
  if (resend) event["number"] = warning.number > 0 ? Json(warning.number) : Json(nullptr);
  Write(event);
}

void JsonEvents::Verdict(std::string_view port, const JobVerdict& verdict) {
  Json event = Event("verdict", port);
  event["result"] = verdict.succeeded ? "succeeded" : "failed";
  event["reason"] = verdict.reason;
  event["unit_checksum"] = TextOrNull(verdict.unitChecksum);
  event["file_checksum"] = TextOrNull(verdict.fileChecksum);
  // Rounds to tenths: 12.34 s becomes 123.4, rounds to 123, and is written as 12.3.
  event["seconds"] = std::round(verdict.seconds * 10) / 10;
  Write(event);
}

}  // namespace vxf::cli
