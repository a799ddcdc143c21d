// SPDX-License-Identifier: GPL-3.0-or-later
// The worker at simulated sockets (--port sim:IMAGE,socket) of a batch: each time the batch's
// log has a new row, the chip of that row's socket is taken out and the next one put in (a new
// file renamed over the image's name), so a batch runs on from outside as it does at a bench.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zub::test {

class SockelWerker {
 public:
  // neuer_chip(socket index, row number from 1): the bytes of the next chip for that socket,
  // and whether its image is read-only (a write-protected chip); nothing: the socket stays empty.
  struct Chip {
    std::string bytes;
    bool schreibgeschuetzt = false;
  };
  using NeuerChip = std::function<std::optional<Chip>(std::size_t sockel, int zeile)>;

  SockelWerker(std::filesystem::path log, std::vector<std::filesystem::path> sockel,
               NeuerChip neuer_chip)
      : log_(std::move(log)), sockel_(std::move(sockel)), neuer_chip_(std::move(neuer_chip)) {
    heraus_.resize(sockel_.size());
    thread_ = std::thread([this] { arbeiten(); });
  }
  ~SockelWerker() { anhalten(); }
  SockelWerker(const SockelWerker&) = delete;
  SockelWerker& operator=(const SockelWerker&) = delete;

  // The chips taken out of socket i, each as it was when it came out. Stops the worker first,
  // so a chip it has not taken out yet is still in its socket, and one it took is listed.
  std::vector<std::string> herausgenommen(std::size_t i) {
    anhalten();
    std::lock_guard<std::mutex> halten(mutex_);
    return heraus_[i];
  }

  // A new chip into a socket: the bytes aside, then renamed over the image's name.
  static void einsetzen(const std::filesystem::path& bild, const Chip& chip) {
    const std::filesystem::path neu = bild.string() + ".neu";
    {
      std::ofstream f(neu, std::ios::binary | std::ios::trunc);
      f << chip.bytes;
    }
    if (chip.schreibgeschuetzt) ::chmod(neu.c_str(), 0444);
    std::filesystem::rename(neu, bild);
  }

 private:
  void anhalten() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  static std::string lesen(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  void arbeiten() {
    int gesehen = 0;
    while (!stop_) {
      // Whole rows only: a row ends with CR LF.
      const std::string text = lesen(log_);
      std::vector<std::string> zeilen;
      for (std::size_t a = 0, e; (e = text.find("\r\n", a)) != std::string::npos; a = e + 2)
        zeilen.push_back(text.substr(a, e - a));
      for (int z = gesehen + 1; z < static_cast<int>(zeilen.size()); ++z) {
        for (std::size_t i = 0; i < sockel_.size(); ++i) {
          if (zeilen[static_cast<std::size_t>(z)].find("sim:" + sockel_[i].string() + ",") ==
              std::string::npos)
            continue;
          {
            std::lock_guard<std::mutex> halten(mutex_);
            heraus_[i].push_back(lesen(sockel_[i]));
          }
          std::error_code ec;
          std::filesystem::remove(sockel_[i], ec);
          if (const std::optional<Chip> chip = neuer_chip_(i, z)) einsetzen(sockel_[i], *chip);
        }
        gesehen = z;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::filesystem::path log_;
  std::vector<std::filesystem::path> sockel_;
  NeuerChip neuer_chip_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::vector<std::string>> heraus_;
  std::thread thread_;
};

}  // namespace zub::test
