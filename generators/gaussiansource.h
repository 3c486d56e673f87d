// Approximately normal random numbers from the runtime's uniform generator.
#pragma once

#include <cmath>

#include "win32/crt.h"

// The sum of n uniform draws, shifted and scaled to mean 0 and variance 1.
// It draws from the process-wide runtime generator, so the sequence a
// generator produces depends on how that generator was seeded before.
class CGaussianSource
{
public:
    explicit CGaussianSource(int samples)
        : m_Samples(samples), m_Add(std::sqrt(3.0f * static_cast<float>(samples))),
          m_Factor(2.0f * m_Add / static_cast<float>(samples))
    {
    }

    float Draw()
    {
        float sum = 0.0f;
        for (int i = 0; i < m_Samples; ++i)
            sum += static_cast<float>(crt::rand()) * (1.0f / 32767.0f);
        return m_Factor * sum - m_Add;
    }

private:
    int m_Samples;
    float m_Add;
    float m_Factor;
};
