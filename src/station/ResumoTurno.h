#pragma once
// The shift at a glance: the boxes this station finished since it started, good and failed by
// error code, and how many a minute over the last ten minutes. Fed by the cycle's own outcomes,
// so it costs the box nothing; main thread only.
#include <QDateTime>
#include <deque>
#include <map>
#include <vector>

namespace station {

class ResumoTurno {
public:
    static constexpr int kMinutos = 10;

    // A box finished at `quando`: codigo 0 for a good box, else its error code.
    void registrar(int codigo, const QDateTime& quando);
    void zerar();

    int boas() const { return boas_; }
    int falhas() const { return falhas_; }
    const std::map<int, int>& falhasPorCodigo() const { return porCodigo_; }
    // Boxes in each of the last kMinutos whole minutes up to agora, the oldest first and the
    // current minute last.
    std::vector<int> porMinuto(const QDateTime& agora) const;

private:
    int boas_ = 0;
    int falhas_ = 0;
    std::map<int, int> porCodigo_;
    std::deque<QDateTime> recentes_;  // the boxes of the last kMinutos minutes, in order
};

}  // namespace station
