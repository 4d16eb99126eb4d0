@rem Runs the Gradle that gradle\wrapper\gradle-wrapper.properties names (8.7, downloaded once
@rem and checked by its published SHA-256) through the wrapper's jar: gradlew assembleDebug.
@rem The jar is not kept in the repository; a machine with Gradle installed makes it once, here:
@rem   gradle wrapper --gradle-version 8.7 --distribution-type bin --gradle-distribution-sha256-sum 544c35d6bd849ae8a5ed0bcea39ba677dc40f49df7d1835561582da2009b961d
@echo off
setlocal
set HERE=%~dp0
set JAR=%HERE%gradle\wrapper\gradle-wrapper.jar
if not exist "%JAR%" (
    echo gradlew: gradle\wrapper\gradle-wrapper.jar is missing; make it once, with Gradle installed: 1>&2
    echo   gradle wrapper --gradle-version 8.7 --distribution-type bin --gradle-distribution-sha256-sum 544c35d6bd849ae8a5ed0bcea39ba677dc40f49df7d1835561582da2009b961d 1>&2
    exit /b 1
)
set JAVA_EXE=java.exe
if defined JAVA_HOME set JAVA_EXE=%JAVA_HOME%\bin\java.exe
"%JAVA_EXE%" %DEFAULT_JVM_OPTS% %JAVA_OPTS% %GRADLE_OPTS% -Dorg.gradle.appname=gradlew -classpath "%JAR%" org.gradle.wrapper.GradleWrapperMain %*
exit /b %ERRORLEVEL%
