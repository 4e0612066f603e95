#include "app/App2.h"

int main(int argc, char* argv[])
{
    int status = 0;
    {
        CApp2 app(CVersionNumber(1, 4, 39), argc, argv, std::string());
        app.Run();
        status = app.GetExitStatus();
    }
    return status;
}
